import { setUiFlags, type Toast, type ToastTone, useUiFlags } from "./uiFlags";

export interface ShowToastOptions {
  action?: { label: string; run(): void };
}

export type ShowToast = (message: string, tone?: ToastTone, options?: ShowToastOptions) => void;

/** Lifetime: errors and toasts with an action stay longer so they can be read and used. */
export const TOAST_SHORT_MS = 4000;
export const TOAST_LONG_MS = 8000;

let lastId = 0;
const timers = new Map<number, ReturnType<typeof setTimeout>>();

export function dismissToast(id: number): void {
  const timer = timers.get(id);
  if (timer !== undefined) clearTimeout(timer);
  timers.delete(id);
  const { toasts } = useUiFlags.getState();
  if (toasts.some((toast) => toast.id === id)) {
    setUiFlags({ toasts: toasts.filter((toast) => toast.id !== id) });
  }
}

/**
 * Appends a toast with the next id. An action is wrapped so that pressing it
 * removes the toast first and then runs the caller's operation.
 */
export const showToast: ShowToast = (message, tone = "default", options) => {
  lastId += 1;
  const id = lastId;
  const given = options?.action;
  const toast: Toast = {
    id,
    message,
    tone,
    action: given && {
      label: given.label,
      run: () => {
        dismissToast(id);
        given.run();
      },
    },
  };
  setUiFlags({ toasts: [...useUiFlags.getState().toasts, toast] });
  const lifetime = tone === "error" || given ? TOAST_LONG_MS : TOAST_SHORT_MS;
  timers.set(
    id,
    setTimeout(() => dismissToast(id), lifetime),
  );
};

/** The toast opener for views; the same function on every call. */
export function useToast(): ShowToast {
  return showToast;
}
