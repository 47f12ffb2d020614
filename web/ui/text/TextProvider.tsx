"use client";

import { type ReactNode, useEffect, useRef } from "react";
import { createTitleTranslator } from "./documentTitle";
import { currentLocale, detectLocale, setLocale, translate } from "./localeStore";
import { useTextAccessor } from "./useTextAccessor";

/**
 * Applies the detected language when the page starts and keeps the document
 * title translated. Renders its children unchanged.
 */
export function TextProvider({ children }: { children: ReactNode }) {
  // A new accessor after every completed switch, also when only the dictionary arrived.
  const text = useTextAccessor();
  const syncTitle = useRef(createTitleTranslator(translate)).current;

  useEffect(() => {
    setLocale(detectLocale());
    const observer = new MutationObserver(() => syncTitle(document, currentLocale()));
    observer.observe(document.head, { childList: true, subtree: true, characterData: true });
    return () => observer.disconnect();
  }, [syncTitle]);

  useEffect(() => {
    syncTitle(document, text.locale);
  }, [syncTitle, text]);

  return children;
}
