import type { FixedCostInput } from "@/web/data/dataSource";
import type { Category, FixedCost, Who } from "@/web/data/records";
import { monthDayOf } from "@/web/ledger/calendar";
import { sumAmounts } from "@/web/ledger/entryTotals";
import { amountText, parseAmountLoose, sanitizeAmountText } from "@/web/ui/money/amountText";
import { currencyOf } from "@/web/ui/money/currencies";

type Translate = (key: string, params?: Record<string, string | number>) => string;

export interface FixedItem extends FixedCost {
  /** The name of its category when it has one that still exists. */
  categoryName: string | null;
}

export interface FixedGroup {
  key: "left" | "paid";
  items: FixedItem[];
  total: number;
}

export interface FixedView {
  groups: FixedGroup[];
  total: number;
  count: number;
  /** The expense categories in display order: the choices of the category menu. */
  categories: Category[];
}

/** Splits the costs into what is still to be paid this month (by day) and what was paid (latest first). */
export function buildFixedView(
  fixed: readonly FixedCost[],
  categories: readonly Category[],
): FixedView {
  const names = new Map(categories.map((category) => [category.id, category.name]));
  const items: FixedItem[] = fixed.map((cost) => ({
    ...cost,
    categoryName: (cost.categoryId && names.get(cost.categoryId)) ?? null,
  }));
  const left = items.filter((item) => !item.paid).sort((a, b) => a.day - b.day);
  const paid = items.filter((item) => item.paid).sort((a, b) => b.day - a.day);
  const groups: FixedGroup[] = [];
  if (left.length > 0) groups.push({ key: "left", items: left, total: sumAmounts(left) });
  if (paid.length > 0) groups.push({ key: "paid", items: paid, total: sumAmounts(paid) });
  return {
    groups,
    total: sumAmounts(items),
    count: items.length,
    categories: categories
      .filter((category) => category.kind === "expense")
      .sort((a, b) => a.order - b.order),
  };
}

/** What the editor holds while it is open. */
export interface FixedForm {
  id: string | null;
  name: string;
  amount: string;
  currency: string;
  frequency: string;
  day: number;
  nextDate: string | null;
  who: Who;
  categoryId: string | null;
  auto: boolean;
}

export function newFixedForm(householdCurrency: string, today: Date): FixedForm {
  return {
    id: null,
    name: "",
    amount: "",
    currency: householdCurrency,
    frequency: "monthly",
    day: today.getDate(),
    nextDate: null,
    who: "both",
    categoryId: null,
    auto: true,
  };
}

/** The form of an existing cost: an amount typed in another currency opens as typed. */
export function editFixedForm(cost: FixedCost, householdCurrency: string): FixedForm {
  const currency = cost.original?.currency ?? householdCurrency;
  const amount = cost.original?.amount ?? cost.amount;
  return {
    id: cost.id,
    name: cost.name,
    amount: sanitizeAmountText(amountText(amount), currencyOf(currency).decimals),
    currency,
    frequency: cost.frequency,
    day: cost.day,
    nextDate: cost.nextDate,
    who: cost.who,
    categoryId: cost.categoryId,
    auto: cost.auto,
  };
}

export function isFormValid(form: FixedForm | null): boolean {
  return form !== null && form.name.trim() !== "" && parseAmountLoose(form.amount) > 0;
}

/** The save request of a valid form. */
export function fixedInputOf(form: FixedForm): FixedCostInput {
  return {
    ...(form.id ? { id: form.id } : {}),
    name: form.name.trim(),
    amount: parseAmountLoose(form.amount),
    currency: form.currency,
    frequency: form.frequency,
    day: form.day,
    who: form.who,
    categoryId: form.categoryId,
    auto: form.auto,
  };
}

/** The save request that only flips automatic recording of a listed cost. */
export function autoSwitchInput(cost: FixedCost, on: boolean): FixedCostInput {
  return {
    id: cost.id,
    name: cost.name,
    amount: cost.original?.amount ?? cost.amount,
    ...(cost.original ? { currency: cost.original.currency } : {}),
    frequency: cost.frequency,
    day: cost.day,
    who: cost.who,
    categoryId: cost.categoryId,
    auto: on,
  };
}

/** "매달 25일", or for other schedules the word and, when known, the next date: "매주 · 3월 18일". */
export function cycleLabel(
  schedule: { frequency: string; day: number; nextDate: string | null },
  t: Translate,
): string {
  if (schedule.frequency === "monthly") return t("매달 {d}일", { d: schedule.day });
  const word =
    schedule.frequency === "weekly"
      ? t("매주")
      : schedule.frequency === "yearly"
        ? t("매년")
        : t("매일");
  return schedule.nextDate ? `${word} · ${t("{m}월 {d}일", monthDayOf(schedule.nextDate))}` : word;
}

/** The owners the menu offers: the partner only when there is one or the cost already is theirs. */
export function ownerChoices(hasPartner: boolean, current: Who): Who[] {
  return hasPartner || current === "partner" ? ["both", "me", "partner"] : ["both", "me"];
}

/** Amount text as the field shows it: the whole part grouped with ",", the fraction as typed. */
export function groupedAmountText(text: string): string {
  const point = text.indexOf(".");
  const whole = point < 0 ? text : text.slice(0, point);
  const grouped = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  return point < 0 ? grouped : `${grouped}${text.slice(point)}`;
}

/** The side panel's hint under "자동 기록". */
export function autoHint(form: FixedForm, t: Translate): string {
  return form.frequency === "monthly"
    ? t("매달 {d}일에 내역에 넣어요", { d: form.day })
    : t("나가는 날마다 내역에 넣어요");
}
