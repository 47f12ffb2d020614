import styles from "./tools.module.css";

/** How a field's typing is tidied: grouped whole won, or a percentage of at most 100. */
export type AmountFormat = "won" | "percent";

/**
 * A labelled number field with its unit beside it, rendered at build time. The
 * page's script (calculatorIsland.ts) finds it by `data-field` and tidies what
 * is typed or pasted by `data-format`.
 */
export function AmountField({
  name,
  label,
  defaultValue,
  format = "won",
  unit = "원",
  hidden = false,
}: {
  name: string;
  label: string;
  defaultValue: string;
  format?: AmountFormat;
  unit?: string;
  hidden?: boolean;
}) {
  const id = `calculator-${name}`;
  return (
    <div className={styles.field} data-field-box={name} hidden={hidden}>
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
          defaultValue={defaultValue}
          data-field={name}
          data-format={format}
        />
        <span className={styles.inputUnit} aria-hidden="true">
          {unit}
        </span>
      </div>
    </div>
  );
}
