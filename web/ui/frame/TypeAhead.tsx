"use client";

import { useEffect } from "react";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { useIsWide } from "./useIsWide";

let held = "";

/** What was typed while the sheet's code loaded; taking it empties it. */
export function takeTypedAhead(): string {
  const text = held;
  held = "";
  return text;
}

/**
 * Stands in for the quick-add line while the sheet's code loads: it takes the
 * focus at once and keeps what is typed, an input method's composition
 * included, so that the line can start with it. Kept apart from the sheet so
 * that the frame's first load carries only this. The narrow sheet has no text
 * field to type into, so there it opens no on-screen keyboard either.
 */
export function TypeAhead() {
  const { t } = useTextAccessor();
  const wide = useIsWide();
  useEffect(() => {
    held = "";
  }, []);
  return (
    <input
      aria-label={t("한 줄 기록")}
      autoComplete="off"
      spellCheck={false}
      inputMode={wide ? "text" : "none"}
      // biome-ignore lint/a11y/noAutofocus: keys typed right after opening belong to the line
      autoFocus
      onChange={(event) => {
        held = event.target.value;
      }}
      style={{
        position: "fixed",
        top: 0,
        left: 0,
        width: 1,
        height: 1,
        padding: 0,
        border: 0,
        opacity: 0,
        pointerEvents: "none",
      }}
    />
  );
}
