import { create } from "zustand";
import type { EntryValues } from "@/web/ui/quickadd/quickAddRules";

/**
 * What the quick-add sheet opens with: an empty record for a new entry, or the id
 * of an entry to edit with the month ("YYYY-MM") it is dated in, so that an
 * entry of any month can be found. The sheet owns the meaning; the frame only
 * passes it on.
 */
export interface QuickAddRequest {
  editId?: string;
  editMonth?: string;
  /** Values to start from: what was typed before the session ended. */
  draft?: EntryValues;
}

/** What the frame hands the quick-add sheet it mounts. */
export interface QuickAddSheetProps {
  request: QuickAddRequest;
  onClose: () => void;
}

export type ToastTone = "default" | "success" | "error";

export interface ToastAction {
  label: string;
  run(): void;
}

export interface Toast {
  /** Increasing from 1 per page. */
  id: number;
  message: string;
  tone: ToastTone;
  action?: ToastAction;
}

export interface UiFlags {
  /** Not null while the quick-add sheet is open with this request. */
  quickAddRequest: QuickAddRequest | null;
  notificationsOpen: boolean;
  sidePanelOpen: boolean;
  /** Screens set it to hide the dock and the tab bar. */
  navHidden: boolean;
  /** Set by the "/" shortcut; the ledger focuses its search field and clears it. */
  searchFocusRequest: boolean;
  toasts: Toast[];
}

const INITIAL_FLAGS: UiFlags = {
  quickAddRequest: null,
  notificationsOpen: false,
  sidePanelOpen: false,
  navHidden: false,
  searchFocusRequest: false,
  toasts: [],
};

/** The page-wide interface flags; every screen may read or set them. */
export const useUiFlags = create<UiFlags>(() => ({ ...INITIAL_FLAGS }));

/** Sets some flags from outside React (or inside handlers). */
export function setUiFlags(partial: Partial<UiFlags>): void {
  useUiFlags.setState(partial);
}

/** Opens quick add for a new entry unless a request is already set (it is kept). */
export function openQuickAdd(): void {
  if (useUiFlags.getState().quickAddRequest === null) setUiFlags({ quickAddRequest: {} });
}

/** Back to the initial values; for tests and a fresh page. */
export function resetUiFlags(): void {
  useUiFlags.setState({ ...INITIAL_FLAGS }, true);
}
