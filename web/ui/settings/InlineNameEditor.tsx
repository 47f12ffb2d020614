"use client";

import { useRef, useState } from "react";
import styles from "./Settings.module.css";

export interface InlineNameEditorProps {
  /** Translated name of the input. */
  label: string;
  initial: string;
  maxLength: number;
  /** The typed text after Enter or when the field loses focus. */
  onSubmit: (text: string) => void;
  /** Ends the editor; `returnFocus` after Enter or Escape. */
  onDone: (returnFocus: boolean) => void;
}

/** A name typed in place: Enter or leaving the field saves, Escape cancels; it ends once. */
export function InlineNameEditor({
  label,
  initial,
  maxLength,
  onSubmit,
  onDone,
}: InlineNameEditorProps) {
  const [text, setText] = useState(initial);
  const ended = useRef(false);

  function end(save: boolean, returnFocus: boolean) {
    if (ended.current) return;
    ended.current = true;
    if (save) onSubmit(text);
    onDone(returnFocus);
  }

  return (
    <input
      className={styles.nameInput}
      aria-label={label}
      maxLength={maxLength}
      autoComplete="off"
      // biome-ignore lint/a11y/noAutofocus: the editor opens on the row the person chose
      autoFocus
      value={text}
      onChange={(event) => setText(event.target.value)}
      onBlur={() => end(true, false)}
      onKeyDown={(event) => {
        if (event.key === "Enter" && !event.nativeEvent.isComposing) {
          event.preventDefault();
          end(true, true);
        } else if (event.key === "Escape") {
          event.preventDefault();
          event.stopPropagation();
          end(false, true);
        }
      }}
    />
  );
}
