"use client";

import { type KeyboardEvent, useEffect, useRef, useState } from "react";
import { amountText, parseAmountInput, sanitizeAmountText } from "@/web/ui/money/amountText";
import { currencyOf } from "@/web/ui/money/currencies";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import styles from "./Categories.module.css";

/** The text to edit a stored amount in: empty for none, "0" for a budget of exactly 0. */
export function storedAmountText(value: number | null): string {
  return value === null ? "" : amountText(value) || "0";
}

/** How an inline editor ended: Enter and Escape hand the focus back, a blur does not. */
export type EditEnd = "enter" | "escape" | "blur";

/** Takes the focus with the text selected when it opens. */
function useSelectedOnOpen() {
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);
  return ref;
}

/** Runs `finish` once, whichever of Enter, Escape or a blur comes first. */
function useEndOnce(finish: (how: EditEnd) => void) {
  const ended = useRef(false);
  const end = (how: EditEnd) => {
    if (ended.current) return;
    ended.current = true;
    finish(how);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (event.key === "Enter" || event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      end(event.key === "Enter" ? "enter" : "escape");
    }
  };
  return { end, onKeyDown };
}

/**
 * An amount typed in place. Saving hands over a number that differs from
 * `current`, or null for an emptied text where `clearable`; anything else is
 * not a change.
 */
export function InlineAmount({
  label,
  current,
  clearable,
  placeholder,
  onSave,
  onEnd,
}: {
  label: string;
  current: number | null;
  clearable: boolean;
  placeholder?: string;
  onSave: (value: number | null) => void;
  onEnd: (how: EditEnd) => void;
}) {
  const { currency } = useDisplayContext();
  const { prefix, suffix, decimals } = currencyOf(currency);
  const [text, setText] = useState(storedAmountText(current));
  const ref = useSelectedOnOpen();
  const { end, onKeyDown } = useEndOnce((how) => {
    if (how !== "escape") {
      const value = parseAmountInput(text);
      if (
        value !== null ? value !== current : clearable && text.trim() === "" && current !== null
      ) {
        onSave(value);
      }
    }
    onEnd(how);
  });
  return (
    <span className={styles.inlineAmount}>
      {prefix && <span className={styles.unit}>{prefix}</span>}
      <input
        ref={ref}
        aria-label={label}
        placeholder={placeholder}
        inputMode={decimals > 0 ? "decimal" : "numeric"}
        autoComplete="off"
        value={text}
        onChange={(event) => setText(sanitizeAmountText(event.target.value, decimals))}
        onKeyDown={onKeyDown}
        onBlur={() => end("blur")}
      />
      {suffix && <span className={styles.unit}>{suffix}</span>}
    </span>
  );
}

/** A category name typed in place; saves a trimmed, non-empty, changed name. */
export function InlineName({
  label,
  stored,
  onSave,
  onEnd,
}: {
  label: string;
  stored: string;
  onSave: (name: string) => void;
  onEnd: (how: EditEnd) => void;
}) {
  const [text, setText] = useState(stored);
  const ref = useSelectedOnOpen();
  const { end, onKeyDown } = useEndOnce((how) => {
    const name = text.trim();
    if (how !== "escape" && name !== "" && name !== stored) onSave(name);
    onEnd(how);
  });
  return (
    <input
      ref={ref}
      className={styles.inlineName}
      aria-label={label}
      maxLength={20}
      autoComplete="off"
      value={text}
      onChange={(event) => setText(event.target.value)}
      onKeyDown={onKeyDown}
      onBlur={() => end("blur")}
    />
  );
}
