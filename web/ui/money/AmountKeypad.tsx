"use client";

import { Icon } from "../icons/Icon";
import { useTextAccessor } from "../text/useTextAccessor";
import styles from "./AmountKeypad.module.css";
import { applyKeypadKey, type KeypadKey } from "./amountText";

export interface AmountKeypadProps {
  value: string;
  onChange(value: string): void;
  decimals?: number;
  maxDigits?: number;
}

const KEYS: readonly KeypadKey[] = [
  "1",
  "2",
  "3",
  "4",
  "5",
  "6",
  "7",
  "8",
  "9",
  ".",
  "0",
  "delete",
];

/** A 4 × 3 keypad editing an amount text. */
export function AmountKeypad({ value, onChange, decimals = 0, maxDigits = 10 }: AmountKeypadProps) {
  const { t } = useTextAccessor();
  const press = (key: KeypadKey) => onChange(applyKeypadKey(value, key, decimals, maxDigits));
  return (
    <div className={styles.keypad}>
      {KEYS.map((key) => {
        if (key === "delete") {
          const label = t("지우기");
          return (
            <button
              key={key}
              type="button"
              className={styles.key}
              aria-label={label}
              title={label}
              onClick={() => press(key)}
            >
              <Icon name="backspace" size={22} />
            </button>
          );
        }
        return (
          <button
            key={key}
            type="button"
            className={styles.key}
            aria-label={key === "." ? t("소수점") : undefined}
            disabled={key === "." && decimals === 0}
            onClick={() => press(key)}
          >
            {key}
          </button>
        );
      })}
    </div>
  );
}
