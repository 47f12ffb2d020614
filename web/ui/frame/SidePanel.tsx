"use client";

import { type ReactNode, useEffect, useRef } from "react";
import { createPortal } from "react-dom";
import { anyOverlayOpen } from "./overlayStack";
import styles from "./SidePanel.module.css";
import { setUiFlags } from "./uiFlags";

export interface SidePanelProps {
  onClose: () => void;
  /** Translated accessible name. */
  label: string;
  children: ReactNode;
}

/**
 * A non-modal panel at the side of wide screens (detail views). While shown it
 * sets `sidePanelOpen`, holds the focus, and closes on Escape unless a modal
 * layer is open.
 */
export function SidePanel({ onClose, label, children }: SidePanelProps) {
  const panelRef = useRef<HTMLElement>(null);
  const latestClose = useRef(onClose);
  useEffect(() => {
    latestClose.current = onClose;
  });

  useEffect(() => {
    setUiFlags({ sidePanelOpen: true });
    return () => setUiFlags({ sidePanelOpen: false });
  }, []);

  useEffect(() => {
    const previous = document.activeElement as HTMLElement | null;
    panelRef.current?.focus();
    return () => {
      if (previous && previous !== document.body && previous.isConnected) previous.focus();
    };
  }, []);

  useEffect(() => {
    function onKey(event: KeyboardEvent) {
      if (event.key !== "Escape" || event.defaultPrevented || anyOverlayOpen()) return;
      event.preventDefault();
      latestClose.current();
    }
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  if (typeof document === "undefined") return null;
  return createPortal(
    <aside
      ref={panelRef}
      role="dialog"
      aria-modal="false"
      aria-label={label}
      tabIndex={-1}
      className={styles.panel}
    >
      {children}
    </aside>,
    document.body,
  );
}
