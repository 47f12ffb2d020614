"use client";

import styles from "./Amount.module.css";
import type { CurrencyCode } from "./currencies";
import { useDisplayContext } from "./DisplayContext";
import { moneyParts } from "./formatMoney";

export interface AmountProps {
  value: number;
  /** Defaults to the household currency. */
  currency?: CurrencyCode;
  /** With the currency's prefix and suffix. */
  sym?: boolean;
  /** With "+" or "-". */
  sign?: boolean;
  /** The large variant for hero numbers. */
  big?: boolean;
}

/** One amount: the whole part in full size, prefix, fraction and suffix as smaller unit text. */
export function Amount({ value, currency, sym = true, sign = false, big = false }: AmountProps) {
  const context = useDisplayContext();
  const parts = moneyParts(value, currency ?? context.currency, sign);
  const unit = styles.unit;
  return (
    <span className={big ? `${styles.amount} ${styles.big}` : styles.amount}>
      {parts.sign && <span>{parts.sign}</span>}
      {sym && parts.prefix && <span className={big ? styles.bigPrefix : unit}>{parts.prefix}</span>}
      <span>{parts.whole}</span>
      {parts.frac && <span className={big ? styles.bigFrac : unit}>{parts.frac}</span>}
      {sym && parts.suffix && <span className={unit}>{parts.suffix}</span>}
    </span>
  );
}
