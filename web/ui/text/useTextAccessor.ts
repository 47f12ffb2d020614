import { useMemo, useSyncExternalStore } from "react";
import type { TextParams } from "./fillPlaceholders";
import {
  currentLocale,
  type Locale,
  localeVersion,
  setLocale,
  subscribeLocale,
  translate,
} from "./localeStore";

export interface TextAccessor {
  t(key: string, params?: TextParams): string;
  locale: Locale;
  setLocale(locale: Locale): void;
}

/** What a view uses to show text; it re-renders after every completed language switch. */
export function useTextAccessor(): TextAccessor {
  const version = useSyncExternalStore(subscribeLocale, localeVersion, () => 0);
  const locale = currentLocale();
  // biome-ignore lint/correctness/useExhaustiveDependencies: the version is the change signal
  return useMemo(
    () => ({ t: (key, params) => translate(key, locale, params), locale, setLocale }),
    [locale, version],
  );
}
