import { isIconName } from "../icons/isIconName";
import {
  type Account,
  type Briefing,
  type BriefingAction,
  type BriefingActionKind,
  type BriefingParagraph,
  type Category,
  type Entry,
  type EntryKind,
  type FixedCost,
  type Household,
  type Member,
  NOTICE_KINDS,
  type Notice,
  type NoticeKind,
  type NotificationPrefs,
  type OriginalAmount,
  type Preset,
  type Who,
} from "./records";

/**
 * The backend's wire records and their mapping to the view records. Mappings
 * never fail on values they do not know: unknown notice kinds read as "system",
 * unknown screens give no route, unknown icons the default of their kind.
 */

export interface WireMember {
  id: string;
  name: string;
  joinedAt: string;
}

export interface WireHousehold {
  id: string;
  name: string;
  currency: string;
  inviteCode: string;
  createdAt: string;
  monthlyBudget?: number | null;
  savingGoal?: number | null;
  members: WireMember[];
}

export interface WireAccountPayload {
  me: { id: string; email: string; name: string; locale: string; timezone: string };
  household: WireHousehold | null;
  notificationPrefs: NotificationPrefs;
}

export interface WireEntry {
  id: string;
  kind: EntryKind;
  name: string;
  memo?: string | null;
  amount: number;
  categoryId: string | null;
  ownerId: string | null;
  recordedById: string;
  date: string;
  time: string | null;
  fixedId: string | null;
  suggestedCategoryIds?: string[] | null;
  original?: OriginalAmount | null;
}

export interface WireCategory {
  id: string;
  name: string;
  icon: string;
  kind: EntryKind;
  budget: number | null;
  order: number;
}

export interface WireFixedCost {
  id: string;
  name: string;
  amount: number;
  frequency: string;
  day?: number | null;
  nextDate: string;
  ownerId: string | null;
  categoryId: string | null;
  autoRecord: boolean;
  paidThisMonth: boolean;
  original?: OriginalAmount | null;
}

export interface WireNotice {
  id: string;
  kind: string;
  title: string;
  sub?: string | null;
  at: string;
  read: boolean;
  target?: { screen?: string | null } | null;
}

export interface WireBriefingParagraph {
  parts: { text: string; strong?: boolean | null }[];
  evidence?: { label: string; target?: { screen?: string | null } | string | null } | null;
}

export interface WireBriefingAction {
  id: string;
  icon: string;
  text: string;
  cta: string;
  primary: boolean;
  kind: BriefingActionKind;
  payload?: Record<string, unknown> | null;
  done: boolean;
}

export interface WireBriefing {
  id: string;
  kind: string;
  label: string;
  writtenAt: string;
  paragraphs: WireBriefingParagraph[];
  actions: WireBriefingAction[];
  helpful: boolean | null;
}

export interface WirePreset {
  name: string;
  amount: number;
  original?: OriginalAmount | null;
  categoryId: string | null;
  ownerId: string | null;
}

/** The two member ids the owner mapping needs, read from the account payload. */
export interface MemberIds {
  me: string;
  /** The first other member, or null without a partner. */
  partner: string | null;
}

export function memberIdsOf(payload: WireAccountPayload): MemberIds {
  const me = payload.me.id;
  const partner = payload.household?.members.find((member) => member.id !== me)?.id ?? null;
  return { me, partner };
}

/** ownerId → who: null is shared, my id is mine, any other id the partner's. */
export function whoOf(ownerId: string | null | undefined, ids: MemberIds): Who {
  if (ownerId === null || ownerId === undefined) return "both";
  return ownerId === ids.me ? "me" : "partner";
}

/** who → ownerId: without a partner, "partner" is stored as shared. */
export function ownerIdOf(who: Who, ids: MemberIds): string | null {
  if (who === "me") return ids.me;
  if (who === "partner") return ids.partner;
  return null;
}

const SCREEN_ROUTES: Readonly<Record<string, string>> = {
  ledger: "/app/ledger",
  sort: "/app/ledger/sort",
  fixed: "/app/settings/fixed",
  report: "/app/reports",
  settings: "/app/settings",
  briefing: "/app/briefing",
};

/** The route of a backend screen name; null for any other or none. */
export function routeOfScreen(screen: unknown): string | null {
  return typeof screen === "string" && Object.hasOwn(SCREEN_ROUTES, screen)
    ? (SCREEN_ROUTES[screen] as string)
    : null;
}

const dayOf = (timestamp: string) => timestamp.slice(0, 10);

export function mapHousehold(wire: WireHousehold, myId: string): Household {
  const members: Member[] = wire.members.map((member) => ({
    id: member.id,
    name: member.name,
    isMe: member.id === myId,
    joinedAt: dayOf(member.joinedAt),
  }));
  // Me first; the others keep the backend's order (the sort is stable).
  members.sort((a, b) => Number(b.isMe) - Number(a.isMe));
  return {
    id: wire.id,
    name: wire.name,
    currency: wire.currency,
    inviteCode: wire.inviteCode,
    createdAt: dayOf(wire.createdAt),
    monthlyBudget: wire.monthlyBudget ? wire.monthlyBudget : null,
    savingGoal: wire.savingGoal ?? null,
    members,
  };
}

export function mapAccount(payload: WireAccountPayload, provider: Account["provider"]): Account {
  return { email: payload.me.email, provider };
}

export function mapEntry(wire: WireEntry, ids: MemberIds): Entry {
  const entry: Entry = {
    id: wire.id,
    kind: wire.kind,
    name: wire.name,
    memo: wire.memo ?? "",
    amount: wire.amount,
    categoryId: wire.categoryId ?? null,
    who: whoOf(wire.ownerId, ids),
    recordedBy: wire.recordedById,
    date: wire.date,
    time: wire.time ?? null,
    fixedId: wire.fixedId ?? null,
    original: wire.original ?? null,
  };
  if (Array.isArray(wire.suggestedCategoryIds) && wire.suggestedCategoryIds.length > 0) {
    entry.suggestedCategoryIds = wire.suggestedCategoryIds;
  }
  return entry;
}

const KIND_ICONS = { income: "down", saving: "bag2", expense: "tag" } as const;

export function mapCategory(wire: WireCategory): Category {
  return {
    id: wire.id,
    name: wire.name,
    icon: isIconName(wire.icon) ? wire.icon : (KIND_ICONS[wire.kind] ?? "tag"),
    kind: wire.kind,
    budget: wire.budget ?? null,
    order: wire.order,
  };
}

export function mapFixedCost(wire: WireFixedCost, ids: MemberIds): FixedCost {
  const day =
    wire.frequency === "monthly" && wire.day ? wire.day : Number(wire.nextDate.slice(8, 10));
  return {
    id: wire.id,
    name: wire.name,
    amount: wire.amount,
    frequency: wire.frequency,
    day,
    nextDate: wire.nextDate,
    who: whoOf(wire.ownerId, ids),
    categoryId: wire.categoryId ?? null,
    auto: wire.autoRecord,
    paid: wire.paidThisMonth,
    original: wire.original ?? null,
  };
}

export function mapNotice(wire: WireNotice): Notice {
  const kind = (NOTICE_KINDS as readonly string[]).includes(wire.kind)
    ? (wire.kind as NoticeKind)
    : "system";
  return {
    id: wire.id,
    kind,
    title: wire.title,
    sub: wire.sub ?? "",
    at: wire.at,
    read: wire.read,
    target: routeOfScreen(wire.target?.screen),
  };
}

function mapParagraph(wire: WireBriefingParagraph): BriefingParagraph {
  const paragraph: BriefingParagraph = {
    parts: wire.parts.map((run) =>
      run.strong === true ? { text: run.text, strong: true } : { text: run.text },
    ),
  };
  const target = wire.evidence?.target;
  const href = routeOfScreen(
    typeof target === "object" && target !== null ? target.screen : target,
  );
  if (wire.evidence && href) paragraph.evidence = { label: wire.evidence.label, href };
  return paragraph;
}

function mapBriefingAction(wire: WireBriefingAction): BriefingAction {
  const action: BriefingAction = {
    id: wire.id,
    icon: isIconName(wire.icon) ? wire.icon : "tag",
    text: wire.text,
    cta: wire.cta,
    primary: wire.primary,
    kind: wire.kind,
    done: wire.done,
  };
  if (wire.payload !== null && wire.payload !== undefined) action.payload = wire.payload;
  return action;
}

export function mapBriefing(wire: WireBriefing): Briefing {
  return {
    id: wire.id,
    kind: wire.kind,
    label: wire.label,
    writtenAt: wire.writtenAt,
    paragraphs: wire.paragraphs.map(mapParagraph),
    actions: wire.actions.map(mapBriefingAction),
    helpful: wire.helpful ?? null,
  };
}

export function mapPreset(wire: WirePreset, ids: MemberIds): Preset {
  return {
    name: wire.name,
    amount: wire.amount,
    original: wire.original ?? null,
    categoryId: wire.categoryId ?? null,
    who: whoOf(wire.ownerId, ids),
  };
}
