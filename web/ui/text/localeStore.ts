import { createStore } from "zustand/vanilla";
import { fillPlaceholders, type TextParams } from "./fillPlaceholders";

/**
 * The page's language. Korean texts are their own keys, so Korean needs no
 * dictionary; English comes from one dictionary file fetched the first time it is
 * needed. Nothing here throws: storage and network failures fall back to Korean
 * texts and defaults.
 */
export type Locale = "ko" | "en";
export const LOCALES: readonly Locale[] = ["ko", "en"];
export const LOCALE_STORAGE_KEY = "bv:locale";
export type Dictionary = Readonly<Record<string, string>>;

export function isLocale(value: unknown): value is Locale {
  return value === "ko" || value === "en";
}

/** Tag for the platform's date and time formatting (money never uses it). */
export function intlTag(locale: Locale): "ko-KR" | "en-US" {
  return locale === "ko" ? "ko-KR" : "en-US";
}

export interface LocaleStoreEnvironment {
  fetchDictionary(locale: Exclude<Locale, "ko">): Promise<unknown>;
  storage(): Pick<Storage, "getItem" | "setItem"> | undefined;
  preferredLanguage(): string;
  setDocumentLanguage(locale: Locale): void;
}

export interface LocaleStore {
  currentLocale(): Locale;
  localeVersion(): number;
  subscribeLocale(listener: () => void): () => void;
  setLocale(locale: Locale): void;
  detectLocale(): Locale;
  loadDictionary(locale: Locale): Promise<boolean>;
  translate(key: string, locale: Locale, params?: TextParams): string;
  t(key: string, params?: TextParams): string;
}

function isDictionary(value: unknown): value is Dictionary {
  return (
    typeof value === "object" &&
    value !== null &&
    !Array.isArray(value) &&
    Object.values(value).every((text) => typeof text === "string")
  );
}

export function createLocaleStore(env: LocaleStoreEnvironment): LocaleStore {
  // The language chosen, and a version bumped once its dictionary is ready: views follow
  // the version, so a switch re-renders them once, with the texts in place.
  const state = createStore(() => ({ locale: "ko" as Locale, version: 0 }));
  // Bumped by every switch; a load that finishes after a later switch stays silent.
  let switchSerial = 0;
  const dictionaries = new Map<Locale, Dictionary>();
  const loading = new Map<Locale, Promise<boolean>>();

  function storage() {
    try {
      return env.storage();
    } catch {
      return undefined;
    }
  }

  function detectLocale(): Locale {
    let stored: string | null | undefined;
    try {
      stored = storage()?.getItem(LOCALE_STORAGE_KEY);
    } catch {
      stored = undefined;
    }
    if (isLocale(stored)) return stored;
    return env.preferredLanguage().toLowerCase().startsWith("en") ? "en" : "ko";
  }

  function loadDictionary(locale: Locale): Promise<boolean> {
    if (locale === "ko" || dictionaries.has(locale)) return Promise.resolve(false);
    const pending = loading.get(locale);
    if (pending) return pending;
    const load = Promise.resolve()
      .then(() => env.fetchDictionary(locale))
      .then(
        (body) => {
          if (!isDictionary(body)) return false;
          dictionaries.set(locale, body);
          return true;
        },
        () => false,
      )
      .finally(() => loading.delete(locale));
    loading.set(locale, load);
    return load;
  }

  function setLocale(locale: Locale): void {
    if (!isLocale(locale) || locale === state.getState().locale) return;
    state.setState({ locale });
    const serial = ++switchSerial;
    try {
      storage()?.setItem(LOCALE_STORAGE_KEY, locale);
    } catch {
      // The choice still holds for this page; it is only not remembered.
    }
    env.setDocumentLanguage(locale);
    void loadDictionary(locale).then(() => {
      if (serial !== switchSerial) return;
      state.setState(({ version }) => ({ version: version + 1 }));
    });
  }

  function translate(key: string, locale: Locale, params?: TextParams): string {
    let text = key;
    if (locale !== "ko") {
      const dictionary = dictionaries.get(locale);
      // Own properties only: a key such as "constructor" must not find Object's.
      if (dictionary && Object.hasOwn(dictionary, key)) text = dictionary[key] as string;
    }
    return params ? fillPlaceholders(text, params) : text;
  }

  return {
    currentLocale: () => state.getState().locale,
    localeVersion: () => state.getState().version,
    subscribeLocale: (listener) =>
      state.subscribe(({ version }, previous) => {
        if (version !== previous.version) listener();
      }),
    setLocale,
    detectLocale,
    loadDictionary,
    translate,
    t: (key, params) => translate(key, state.getState().locale, params),
  };
}

const DICTIONARY_URLS: Record<Exclude<Locale, "ko">, string> = { en: "/locales/en.json" };

const browserEnvironment: LocaleStoreEnvironment = {
  async fetchDictionary(locale) {
    const response = await fetch(DICTIONARY_URLS[locale]);
    if (!response.ok) throw new Error(`dictionary ${locale}: HTTP ${response.status}`);
    return response.json();
  },
  storage: () => (typeof localStorage === "undefined" ? undefined : localStorage),
  preferredLanguage() {
    if (typeof navigator === "undefined") return "";
    return navigator.language || navigator.languages?.[0] || "";
  },
  setDocumentLanguage(locale) {
    if (typeof document !== "undefined") document.documentElement.lang = locale;
  },
};

/** The page-wide store; pre-rendering sees Korean and version 0. */
export const pageLocale = createLocaleStore(browserEnvironment);

export const currentLocale = pageLocale.currentLocale;
export const localeVersion = pageLocale.localeVersion;
export const subscribeLocale = pageLocale.subscribeLocale;
export const setLocale = pageLocale.setLocale;
export const detectLocale = pageLocale.detectLocale;
export const loadDictionary = pageLocale.loadDictionary;
export const translate = pageLocale.translate;
export const t = pageLocale.t;

// In a running page, start fetching English before any view asks for text.
if (typeof window !== "undefined") {
  const detected = detectLocale();
  if (detected !== "ko") void loadDictionary(detected);
}
