"use client";

import type { MouseEvent } from "react";
import styles from "./Toggle.module.css";

export interface ToggleProps {
  on: boolean;
  onChange: (on: boolean) => void;
  /** Accessible name and tooltip. */
  label: string;
  disabled?: boolean;
}

/** An on/off switch. Its click stays with the switch, so a clickable row around it is not activated. */
export function Toggle({ on, onChange, label, disabled = false }: ToggleProps) {
  function handleClick(event: MouseEvent<HTMLButtonElement>) {
    event.stopPropagation();
    onChange(!on);
  }
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      aria-label={label}
      title={label}
      disabled={disabled}
      className={styles.switch}
      onClick={handleClick}
    >
      <span className={styles.knob} />
    </button>
  );
}
