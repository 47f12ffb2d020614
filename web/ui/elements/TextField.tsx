"use client";

import { type ComponentPropsWithRef, useId } from "react";
import styles from "./TextField.module.css";

export interface TextFieldProps extends ComponentPropsWithRef<"input"> {
  /** Visible label and the field's accessible name. */
  label: string;
  /** When given, the field is invalid and the text is announced below it. */
  error?: string | null;
}

/** A labelled single-line input; every input attribute, including the ref, goes to the input. */
export function TextField({
  label,
  error,
  id,
  type = "text",
  className,
  "aria-describedby": describedBy,
  ...inputProps
}: TextFieldProps) {
  const ownId = useId();
  const inputId = id ?? `${ownId}-input`;
  const errorId = `${ownId}-error`;
  const invalid = Boolean(error);
  const describedByIds = [describedBy, invalid ? errorId : undefined].filter(Boolean).join(" ");
  const inputClass = [styles.input, invalid ? styles.invalid : undefined, className]
    .filter(Boolean)
    .join(" ");
  return (
    <div className={styles.field}>
      <label className={styles.label} htmlFor={inputId}>
        {label}
      </label>
      <input
        {...inputProps}
        id={inputId}
        type={type}
        className={inputClass}
        aria-invalid={invalid || undefined}
        aria-describedby={describedByIds || undefined}
      />
      {invalid && (
        <p id={errorId} className={styles.error} role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
