"use client";

import { useEffect, useMemo, useRef, useState } from "react";
import type { EntryInput } from "@/web/data/dataSource";
import { newClientId } from "@/web/data/live/actions/provisionalEntry";
import type { Category, Entry, EntryKind, MonthKey, Who } from "@/web/data/records";
import {
  currentMonthKey,
  dayKeyOf,
  now,
  shiftMonth,
  useActions,
  useCategories,
  useEntries,
  usePresets,
} from "@/web/data/source";
import { ownerLabel } from "@/web/ui/elements/ownerLabel";
import type { ChoiceOption } from "@/web/ui/frame/ChoiceMenu";
import { reportSaveFailure } from "@/web/ui/frame/saveFailure";
import { useToast } from "@/web/ui/frame/toasts";
import { currencyOf } from "@/web/ui/money/currencies";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { formatMoney, formatNumber } from "@/web/ui/money/formatMoney";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { type CategoryHint, type ParsedLine, parseLine } from "./parseLine";
import {
  AMOUNT_MAX,
  brokenLimit,
  categoriesOf,
  categoryFits,
  type EntryValues,
  editedFields,
  type FrequentItem,
  frequentItems,
  KIND_LABELS,
  NAME_MAX,
  NO_CATEGORY,
  objectParticle,
  savedName,
} from "./quickAddRules";

export interface QuickAddModel {
  today: string;
  /** Of the household currency. */
  decimals: number;
  currency: string;
  partnerName: string | null;
  editing: Entry | null;
  editPending: boolean;
  editMissing: boolean;
  editLoadFailed: boolean;
  saving: boolean;
  categoriesOf(kind: EntryKind): Category[];
  categoryFits(kind: EntryKind, id: string | null): boolean;
  categoryName(id: string | null): string | undefined;
  /** The kind's categories, then "__none" for no category. */
  categoryOptions(kind: EntryKind): ChoiceOption[];
  /** Shared and me, and the partner when the household has one. */
  whoOptions: ChoiceOption<Who>[];
  presetsOf(kind: EntryKind): FrequentItem[];
  parse(line: string, kind: EntryKind, currency: string): ParsedLine;
  /** Why the backend would refuse the values, or null when it accepts them. */
  limitProblem(values: EntryValues): string | null;
  /** Writes the values; `after` runs on success (also after a retry from the toast). */
  save(values: EntryValues, after: () => void): Promise<boolean>;
}

/**
 * Which save of an entry's edit went through last, page-wide: a retry offered
 * by an older refused edit must not put back values a later edit replaced.
 */
const editOrder = { next: 0, stored: new Map<string, number>() };

/** What either layout's form receives from the sheet. */
export interface QuickAddFormProps {
  model: QuickAddModel;
  onClose: () => void;
  /** The values the other layout had when the window crossed the wide threshold. */
  carried: EntryValues | null;
  /** Keys typed before the form existed (while the sheet's code loaded). */
  typedAhead: string;
  /** Told the form's current values on every change. */
  onValues(values: EntryValues): void;
}

function byDateNewestFirst(lists: readonly (Entry[] | undefined)[]): Entry[] {
  // Array sort is stable, so entries of one date keep their list order.
  return lists
    .flatMap((list) => list ?? [])
    .sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
}

/** Everything one open quick-add sheet reads and writes, for either layout. */
export function useQuickAddModel(editId: string | undefined, editMonth?: MonthKey): QuickAddModel {
  const { t, locale } = useTextAccessor();
  const showToast = useToast();
  const display = useDisplayContext();
  const actions = useActions();
  const [today] = useState(() => dayKeyOf(now()));
  const month = currentMonthKey();
  const current = useEntries(month);
  const previous = useEntries(shiftMonth(month, -1));
  const before = useEntries(shiftMonth(month, -2));
  // An entry of an older month (the ledger shows every month) is read from its
  // own month's list; for others this is the current month's list once more.
  const older = useEntries(editMonth ?? month);
  const categories = useCategories().data ?? [];
  const presets = usePresets().data ?? [];
  const [saving, setSaving] = useState(false);
  const savingRef = useRef(false);
  // One client id per set of values, so a repeat of a failed add cannot record it twice.
  const draft = useRef<{ key: string; clientId: string } | null>(null);
  // A retry from a toast may succeed after this sheet closed; its after-step then
  // must not close or clear a sheet opened since.
  const open = useRef(true);
  useEffect(() => {
    open.current = true;
    return () => {
      open.current = false;
    };
  }, []);

  const months = [current, previous, before, older];
  const history = useMemo(
    () => byDateNewestFirst([current.data, previous.data, before.data]),
    [current.data, previous.data, before.data],
  );
  const found = editId
    ? (history.find((entry) => entry.id === editId) ??
      older.data?.find((entry) => entry.id === editId) ??
      null)
    : null;
  // The entry as the form started from it: an edit sends what differs from
  // this, never fields a refresh changed meanwhile (a partner's change).
  const startedFrom = useRef<Entry | null>(null);
  if (found && startedFrom.current?.id !== found.id) startedFrom.current = found;
  const editing = found;
  const anyLoading = months.some((m) => m.loading);
  const editPending = editId !== undefined && editing === null && anyLoading;
  const editMissing = editId !== undefined && editing === null && !anyLoading;
  const editLoadFailed = months.some((m) => m.error);

  const hints: CategoryHint[] = useMemo(
    () => [...history, ...presets].map(({ name, categoryId }) => ({ name, categoryId })),
    [history, presets],
  );

  const model: Omit<QuickAddModel, "save"> = {
    limitProblem: (values) => {
      const broken = brokenLimit(values);
      if (broken === "name") return t("이름은 {n}자까지 쓸 수 있어요", { n: NAME_MAX });
      if (broken === "amount") {
        return t("금액은 {max}까지 적을 수 있어요", { max: formatNumber(AMOUNT_MAX, "KRW") });
      }
      return null;
    },
    today,
    decimals: currencyOf(display.currency).decimals,
    currency: display.currency,
    partnerName: display.partnerName,
    editing,
    editPending,
    editMissing,
    editLoadFailed,
    saving,
    categoriesOf: (kind) => categoriesOf(categories, kind),
    categoryFits: (kind, id) => categoryFits(categories, kind, id),
    categoryName: (id) => categories.find((c) => c.id === id)?.name,
    categoryOptions: (kind) => [
      ...categoriesOf(categories, kind).map((c) => ({
        value: c.id,
        label: categoryLabel(c.name, locale),
        icon: c.icon,
      })),
      { value: NO_CATEGORY, label: t("정리 필요") },
    ],
    whoOptions: (display.partnerName
      ? (["both", "me", "partner"] as const)
      : (["both", "me"] as const)
    ).map((who) => ({ value: who, label: ownerLabel(who, display.partnerName, t) })),
    presetsOf: (kind) =>
      frequentItems(kind, presets, history, categories).map((item) => ({ ...item })),
    parse: (line, kind, currency) =>
      parseLine(line, {
        today,
        decimals: currencyOf(currency).decimals,
        partnerName: display.partnerName,
        categories: categoriesOf(categories, kind),
        categoriesOfKind: (lineKind) => categoriesOf(categories, lineKind),
        hints,
      }),
  };

  function clientIdFor(input: EntryInput): string {
    const key = JSON.stringify(input);
    if (draft.current?.key !== key) draft.current = { key, clientId: newClientId() };
    return draft.current.clientId;
  }

  function save(values: EntryValues, after: () => void): Promise<boolean> {
    if (savingRef.current || !(values.amount > 0) || brokenLimit(values)) {
      return Promise.resolve(false);
    }
    const name = savedName(
      values.name,
      model.categoryName(values.categoryId),
      t(KIND_LABELS[values.kind]),
    );
    const currency = values.currency || display.currency;
    const input: EntryInput = {
      kind: values.kind,
      name,
      amount: values.amount,
      currency,
      categoryId: values.categoryId,
      who: values.who,
      date: values.date,
    };
    // Fixed here, so the toast's retry repeats this very add even after the
    // sheet has moved on: the backend answers a repeated id with the same entry.
    const clientId = editing ? undefined : clientIdFor(input);
    editOrder.next += 1;
    const order = editOrder.next;

    async function write(): Promise<void> {
      if (editing) {
        // A later edit of this entry already went through: nothing is left to repeat.
        if ((editOrder.stored.get(editing.id) ?? 0) > order) return;
        const start = startedFrom.current ?? editing;
        const patch = editedFields(start, { ...input, currency }, display.currency);
        if (Object.keys(patch).length > 0) await actions.updateEntry(editing.id, patch);
        editOrder.stored.set(editing.id, Math.max(order, editOrder.stored.get(editing.id) ?? 0));
        showToast(t("고쳤어요"), "success");
        return;
      }
      await actions.addEntry({ ...input, clientId });
      if (draft.current?.clientId === clientId) draft.current = null;
      const amount = formatMoney(values.amount, currency);
      const key =
        objectParticle(amount) === "를"
          ? "{name} {amount}를 적었어요"
          : "{name} {amount}을 적었어요";
      showToast(t(key, { name, amount }), "success");
    }

    async function attempt(): Promise<boolean> {
      if (savingRef.current) return false;
      savingRef.current = true;
      setSaving(true);
      try {
        await write();
        if (open.current) after();
        return true;
      } catch (error) {
        reportSaveFailure(error, () => void attempt(), t, showToast);
        return false;
      } finally {
        savingRef.current = false;
        setSaving(false);
      }
    }

    return attempt();
  }

  return { ...model, save };
}
