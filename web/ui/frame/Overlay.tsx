"use client";

import {
  type KeyboardEvent as ReactKeyboardEvent,
  type ReactNode,
  useEffect,
  useRef,
  useState,
} from "react";
import { createPortal } from "react-dom";
import { focusablesIn } from "./focusables";
import styles from "./Overlay.module.css";
import { isTopOverlay, registerOverlay } from "./overlayStack";
import { useSheetHistory } from "./sheetHistory";

export type OverlayMode = "sheet" | "full" | "dialog" | "page" | "modal";

export interface OverlayProps {
  onClose: () => void;
  /** Translated accessible name of the dialog. */
  label: string;
  mode?: OverlayMode;
  /** Card width in pixels. */
  width?: number;
  className?: string;
  children: ReactNode;
}

/**
 * A modal layer at the end of the body: a scrim with a card that keeps the focus
 * inside, answers Escape only when it is the top layer, owns a history entry
 * (Back closes it) and stops the page behind from scrolling.
 */
export function Overlay({
  onClose,
  label,
  mode = "sheet",
  width,
  className,
  children,
}: OverlayProps) {
  const cardRef = useRef<HTMLDivElement>(null);
  const [token] = useState(() => Symbol("overlay"));
  const latestClose = useRef(onClose);
  useEffect(() => {
    latestClose.current = onClose;
  });

  useSheetHistory(onClose);

  useEffect(() => registerOverlay(token), [token]);

  // Focus: into the card on opening, back to where it was on closing.
  useEffect(() => {
    const previous = document.activeElement as HTMLElement | null;
    const card = cardRef.current;
    if (card && !card.contains(document.activeElement)) card.focus();
    return () => {
      if (previous && previous !== document.body && previous.isConnected) previous.focus();
    };
  }, []);

  // The page behind stays still while the layer is open.
  useEffect(() => {
    const body = document.body;
    const previous = body.style.overflow;
    body.style.overflow = "hidden";
    return () => {
      body.style.overflow = previous;
    };
  }, []);

  useEffect(() => {
    function onKey(event: KeyboardEvent) {
      if (!isTopOverlay(token)) return;
      const card = cardRef.current;
      // Tab with the focus somewhere outside the top layer comes back into it.
      if (event.key === "Tab" && card && !card.contains(document.activeElement)) {
        event.preventDefault();
        const candidates = focusablesIn(card);
        const target = event.shiftKey ? candidates[candidates.length - 1] : candidates[0];
        (target ?? card).focus();
        return;
      }
      if (event.key !== "Escape" || event.defaultPrevented) return;
      event.preventDefault();
      event.stopPropagation();
      latestClose.current();
    }
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [token]);

  function trapTab(event: ReactKeyboardEvent<HTMLDivElement>) {
    if (event.key !== "Tab") return;
    const card = cardRef.current;
    if (!card) return;
    event.preventDefault();
    // A layer opened inside this one is portalled but still bubbles through React.
    event.stopPropagation();
    const candidates = focusablesIn(card);
    const first = candidates[0];
    const last = candidates[candidates.length - 1];
    if (!first || !last) return;
    const active = document.activeElement as HTMLElement | null;
    const index = active ? candidates.indexOf(active) : -1;
    if (event.shiftKey) {
      (index <= 0 ? last : (candidates[index - 1] as HTMLElement)).focus();
    } else {
      (index < 0 || index === candidates.length - 1
        ? first
        : (candidates[index + 1] as HTMLElement)
      ).focus();
    }
  }

  if (typeof document === "undefined") return null;
  return createPortal(
    // biome-ignore lint/a11y/noStaticElementInteractions: the scrim is a pointer target only; keyboard users close with Escape
    <div
      className={`${styles.scrim} ${styles[`scrim_${mode}`]}`}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) latestClose.current();
      }}
    >
      <div
        ref={cardRef}
        role="dialog"
        aria-modal="true"
        aria-label={label}
        tabIndex={-1}
        className={[styles.card, styles[mode], className ?? ""].filter(Boolean).join(" ")}
        style={width !== undefined ? { width } : undefined}
        onKeyDown={trapTab}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}
