"use client";

import { Icon } from "@/web/ui/icons/Icon";
import { formatMoney, formatNumber } from "@/web/ui/money/formatMoney";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./QuickAdd.module.css";
import { type FrequentItem, ownAmountOf } from "./quickAddRules";

export interface FrequentChipsProps {
  items: readonly FrequentItem[];
  /** The household currency; other currencies show their symbol. */
  currency: string;
  onChoose(item: FrequentItem): void;
  className?: string;
  /** The clock glyph before the chips. */
  clock?: boolean;
}

/** The frequent items as chips, each with its name and own amount; nothing when there are none. */
export function FrequentChips({ items, currency, onChoose, className, clock }: FrequentChipsProps) {
  const { t } = useTextAccessor();
  if (items.length === 0) return null;
  return (
    <fieldset aria-label={t("자주 쓰는 내역")} className={className}>
      {clock && <Icon name="clock" size={16} />}
      {items.map((item) => {
        const own = ownAmountOf(item, currency);
        return (
          <button
            key={item.name}
            type="button"
            className={styles.chip}
            onClick={() => onChoose(item)}
          >
            <span>{item.name}</span>
            <span className={styles.chipAmount}>
              {own.currency === currency
                ? formatNumber(own.amount, own.currency)
                : formatMoney(own.amount, own.currency)}
            </span>
          </button>
        );
      })}
    </fieldset>
  );
}
