import { detectLocale, type Locale, loadDictionary, translate } from "@/web/ui/text/localeStore";
import { addLine, initialPreview, type PreviewTab } from "./previewModel";
import { type PreviewText, renderPreview, renderScreen, statusText } from "./previewView";

/**
 * Runs the start page's preview: the tabs switch, and a typed line becomes the
 * newest row of the sample household. The page's pre-rendered Korean markup is
 * replaced only when the visitor's language is English (the preview's texts
 * follow the app's language choice; the rest of the page stays Korean).
 */
function start(root: HTMLElement): void {
  let state = initialPreview();
  let serial = 0;
  let locale: Locale = "ko";
  const text = (): PreviewText => ({
    t: (key, params) => translate(key, locale, params),
    locale,
  });

  const redrawScreen = (focusTab: PreviewTab | null) => {
    const screen = root.querySelector<HTMLElement>("[data-preview-screen]");
    if (screen) screen.innerHTML = renderScreen(state, text());
    if (focusTab) root.querySelector<HTMLElement>(`[data-preview-tab="${focusTab}"]`)?.focus();
  };

  root.addEventListener("click", (event) => {
    const tab = (event.target as Element).closest<HTMLElement>("[data-preview-tab]");
    if (!tab) return;
    state = { ...state, tab: tab.dataset.previewTab as PreviewTab };
    redrawScreen(state.tab);
  });

  // Arrow keys move between the tabs, as in any tab list.
  root.addEventListener("keydown", (event) => {
    const tab = (event.target as Element).closest<HTMLElement>("[data-preview-tab]");
    if (!tab || (event.key !== "ArrowRight" && event.key !== "ArrowLeft")) return;
    const order: PreviewTab[] = ["home", "list", "who"];
    const at = order.indexOf(tab.dataset.previewTab as PreviewTab);
    const next = order[(at + (event.key === "ArrowRight" ? 1 : order.length - 1)) % order.length];
    event.preventDefault();
    state = { ...state, tab: next as PreviewTab };
    redrawScreen(state.tab);
  });

  root.addEventListener("submit", (event) => {
    event.preventDefault();
    const input = root.querySelector<HTMLInputElement>("#pv-line");
    if (!input) return;
    serial += 1;
    state = addLine(state, input.value, serial);
    if (state.last?.kind === "added") input.value = "";
    redrawScreen(null);
    const status = root.querySelector<HTMLElement>("[data-preview-status]");
    if (status) status.textContent = statusText(state, text());
  });

  const wanted = detectLocale();
  if (wanted !== "ko") {
    void loadDictionary(wanted).then(() => {
      locale = wanted;
      root.lang = wanted;
      const typed = root.querySelector<HTMLInputElement>("#pv-line")?.value ?? "";
      root.innerHTML = renderPreview(state, text());
      const input = root.querySelector<HTMLInputElement>("#pv-line");
      if (input) input.value = typed;
    });
  }
  root.dataset.ready = "true";
}

const root = document.querySelector<HTMLElement>("[data-preview]");
if (root) start(root);
