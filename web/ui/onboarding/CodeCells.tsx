"use client";

import {
  type ClipboardEvent,
  type FocusEvent,
  type FormEvent,
  type KeyboardEvent,
  useEffect,
  useRef,
} from "react";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./CodeCells.module.css";
import { CODE_LENGTH, clampCell, insertIntoCode, normaliseCode } from "./inviteCode";

export interface CodeCellsProps {
  /** The normalised code typed so far (no gaps, at most eight characters). */
  value: string;
  onChange: (code: string) => void;
  onEnter: () => void;
  error?: boolean;
  /** Id of the element that describes the error. */
  errorId?: string;
  autoFocus?: boolean;
}

const CELLS = Array.from({ length: CODE_LENGTH }, (_, index) => index);

/** Eight one-character cells for an invite code, with typing, paste, Backspace and arrows. */
export function CodeCells({
  value,
  onChange,
  onEnter,
  error = false,
  errorId,
  autoFocus,
}: CodeCellsProps) {
  const { t } = useTextAccessor();
  const cells = useRef<(HTMLInputElement | null)[]>([]);
  const pendingFocus = useRef<number | null>(null);

  const focusCell = (index: number) => cells.current[clampCell(index)]?.focus();

  // A focus move that waits for the reported change to arrive.
  // biome-ignore lint/correctness/useExhaustiveDependencies: the new value is the signal to move
  useEffect(() => {
    if (pendingFocus.current === null) return;
    const index = pendingFocus.current;
    pendingFocus.current = null;
    focusCell(index);
  }, [value]);

  useEffect(() => {
    if (autoFocus) cells.current[0]?.focus();
  }, [autoFocus]);

  function apply(index: number, inserted: string) {
    const next = insertIntoCode(value, index, inserted);
    if (next.code === value) {
      focusCell(next.focus);
      return;
    }
    pendingFocus.current = next.focus;
    onChange(next.code);
  }

  function onFocus(index: number, event: FocusEvent<HTMLInputElement>) {
    const firstEmpty = value.length;
    if (index > firstEmpty && firstEmpty < CODE_LENGTH) {
      focusCell(firstEmpty);
      return;
    }
    if (index < value.length) event.currentTarget.select();
  }

  function onInput(index: number, event: FormEvent<HTMLInputElement>) {
    const text = event.currentTarget.value;
    const old = value[index] ?? "";
    let inserted = normaliseCode(old && text.includes(old) ? text.replace(old, "") : text);
    if (inserted === "") inserted = normaliseCode(text);
    if (inserted === "") {
      // Nothing usable was typed; show the cell as it was.
      event.currentTarget.value = old;
      return;
    }
    apply(index, inserted);
  }

  function onPaste(index: number, event: ClipboardEvent<HTMLInputElement>) {
    event.preventDefault();
    const inserted = normaliseCode(event.clipboardData.getData("text"));
    if (inserted !== "") apply(index, inserted);
  }

  function onKeyDown(index: number, event: KeyboardEvent<HTMLInputElement>) {
    switch (event.key) {
      case "Backspace": {
        event.preventDefault();
        if (index < value.length) {
          onChange(value.slice(0, index) + value.slice(index + 1));
        } else if (index > 0) {
          pendingFocus.current = index - 1;
          onChange(value.slice(0, index - 1) + value.slice(index));
        }
        break;
      }
      case "ArrowLeft":
        event.preventDefault();
        if (index > 0) focusCell(index - 1);
        break;
      case "ArrowRight":
        event.preventDefault();
        focusCell(Math.min(index + 1, value.length));
        break;
      case "Enter":
        event.preventDefault();
        onEnter();
        break;
    }
  }

  return (
    <fieldset className={styles.cells} aria-label={t("초대 코드 여덟 글자")}>
      {CELLS.map((index) => (
        <input
          key={index}
          ref={(element) => {
            cells.current[index] = element;
          }}
          className={styles.cell}
          value={value[index] ?? ""}
          aria-label={t("{n}번째 글자", { n: index + 1 })}
          aria-invalid={error || undefined}
          aria-describedby={error && errorId ? errorId : undefined}
          autoCapitalize="characters"
          autoCorrect="off"
          autoComplete={index === 0 ? "one-time-code" : "off"}
          spellCheck={false}
          inputMode="text"
          onFocus={(event) => onFocus(index, event)}
          onChange={(event) => onInput(index, event)}
          onPaste={(event) => onPaste(index, event)}
          onKeyDown={(event) => onKeyDown(index, event)}
        />
      ))}
    </fieldset>
  );
}
