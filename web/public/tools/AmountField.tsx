import { useId } from "react";
import styles from "./tools.module.css";

/**
 * A labelled number field with its unit beside it. `format` turns whatever was
 * typed or pasted into what the field holds.
 */
export function AmountField({
  label,
  value,
  onChange,
  format,
  unit = "원",
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  format: (typed: string) => string;
  unit?: string;
}) {
  const id = useId();
  return (
    <div className={styles.field}>
      <label htmlFor={id} className={styles.label}>
        {label}
      </label>
      <div className={styles.inputBox}>
        <input
          id={id}
          className={styles.input}
          type="text"
          inputMode="numeric"
          autoComplete="off"
          value={value}
          onChange={(event) => onChange(format(event.target.value))}
        />
        <span className={styles.inputUnit} aria-hidden="true">
          {unit}
        </span>
      </div>
    </div>
  );
}
