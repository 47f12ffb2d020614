import type { ShowToast } from "@/web/ui/frame/toasts";

type Translate = (key: string, params?: Record<string, string | number>) => string;

/** Writes the text to the clipboard and says whether that worked. */
export async function copyText(text: string, showToast: ShowToast, t: Translate): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    showToast(t("복사했어요"), "success");
  } catch {
    showToast(t("복사하지 못했어요"), "error");
  }
}

function cancelled(error: unknown): boolean {
  return (error as { name?: unknown } | null)?.name === "AbortError";
}

/**
 * Shares the message through the platform's share sheet. Without one, or when
 * sharing fails for any reason but the person cancelling, the bare code is copied.
 */
export async function shareText(
  code: string,
  message: string,
  showToast: ShowToast,
  t: Translate,
): Promise<void> {
  if (typeof navigator !== "undefined" && typeof navigator.share === "function") {
    try {
      await navigator.share({ text: message });
      return;
    } catch (error) {
      if (cancelled(error)) return;
    }
  }
  await copyText(code, showToast, t);
}
