import type { CurrencyCode } from "./currencies";

/** What every signed-in screen knows about whose money it shows and in which currency. */
export interface DisplayContextValue {
  currency: CurrencyCode;
  meInitial: string;
  meName: string;
  partnerInitial: string | null;
  partnerName: string | null;
}

export const DEFAULT_DISPLAY_CONTEXT: DisplayContextValue = {
  currency: "KRW",
  meInitial: "나",
  meName: "나",
  partnerInitial: null,
  partnerName: null,
};

/** First whole character (code point, so a surrogate pair stays whole), upper-cased. */
export function initialOf(name: string): string {
  const [first = ""] = name;
  return first.toUpperCase();
}

export interface DisplayContextSource {
  /** The household currency; absent while the household is not loaded. */
  currency?: CurrencyCode | null;
  myName?: string | null;
  /** The other member's name; absent without a partner. */
  partnerName?: string | null;
  /** True when the interface is in Korean. */
  korean: boolean;
  /** The interface text for "나" in the current language. */
  meText: string;
}

/** Builds the display context from the household's members and the interface language. */
export function buildDisplayContext(source: DisplayContextSource): DisplayContextValue {
  const { myName, partnerName, korean, meText } = source;
  const hasPartner = partnerName !== null && partnerName !== undefined;
  return {
    currency: source.currency ?? "KRW",
    meName: myName || meText,
    meInitial: korean || !myName ? meText : initialOf(myName),
    partnerInitial: hasPartner ? initialOf(partnerName) : null,
    partnerName: hasPartner ? partnerName : null,
  };
}
