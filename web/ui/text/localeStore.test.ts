import {
  createLocaleStore,
  intlTag,
  type Locale,
  type LocaleStoreEnvironment,
} from "./localeStore";

const ENGLISH = {
  저장: "Save",
  "매달 {d}일": "The {ord} of every month",
  "{m}월": "{mon}",
  "{y}년 {m}월": "{mon} {y}",
  "{n}만": "{m}",
  "{total}건 중 {n}번째": "{n} of {total}",
};

interface FakePage {
  env: LocaleStoreEnvironment;
  stored: Map<string, string>;
  documentLanguage: () => string;
  fetches: () => number;
  /** Lets every settled promise chain run to its end. */
  flush(): Promise<void>;
  /** Settles the oldest pending dictionary fetch. */
  deliver(body?: unknown): Promise<void>;
  fail(): Promise<void>;
}

function fakePage(
  options: { language?: string; stored?: string; brokenStorage?: boolean } = {},
): FakePage {
  const stored = new Map<string, string>();
  if (options.stored !== undefined) stored.set("bv:locale", options.stored);
  const pending: { resolve(body: unknown): void; reject(error: Error): void }[] = [];
  let fetches = 0;
  let lang = "ko";
  const storage = {
    getItem: (key: string) => {
      if (options.brokenStorage) throw new Error("SecurityError");
      return stored.get(key) ?? null;
    },
    setItem: (key: string, value: string) => {
      if (options.brokenStorage) throw new Error("QuotaExceededError");
      stored.set(key, value);
    },
  };
  const settle = async () => {
    // Let the store's promise chain run to its end.
    for (let i = 0; i < 10; i++) await Promise.resolve();
  };
  return {
    stored,
    env: {
      fetchDictionary: () => {
        fetches += 1;
        return new Promise((resolve, reject) => pending.push({ resolve, reject }));
      },
      storage: () => storage,
      preferredLanguage: () => options.language ?? "ko-KR",
      setDocumentLanguage: (locale: Locale) => {
        lang = locale;
      },
    },
    documentLanguage: () => lang,
    flush: settle,
    fetches: () => fetches,
    async deliver(body = ENGLISH) {
      await settle();
      pending.shift()?.resolve(body);
      await settle();
    },
    async fail() {
      await settle();
      pending.shift()?.reject(new Error("offline"));
      await settle();
    },
  };
}

describe("translate", () => {
  it("shows Korean keys as they are and English from the dictionary, falling back to the key", async () => {
    const page = fakePage();
    const store = createLocaleStore(page.env);
    expect(store.translate("저장", "en")).toBe("저장");
    const loaded = store.loadDictionary("en");
    await page.deliver();
    expect(await loaded).toBe(true);
    expect(store.translate("저장", "en")).toBe("Save");
    expect(store.translate("저장", "ko")).toBe("저장");
    expect(store.translate("없는 키", "en")).toBe("없는 키");
    expect(store.translate("constructor", "en")).toBe("constructor");
  });

  it.each([
    [1, "The 1st of every month"],
    [2, "The 2nd of every month"],
    [3, "The 3rd of every month"],
    [4, "The 4th of every month"],
    [11, "The 11th of every month"],
    [12, "The 12th of every month"],
    [13, "The 13th of every month"],
    [21, "The 21st of every month"],
    [22, "The 22nd of every month"],
    [23, "The 23rd of every month"],
    [101, "The 101st of every month"],
    [111, "The 111th of every month"],
  ])("fills the ordinal of d = %i", async (d, english) => {
    const page = fakePage();
    const store = createLocaleStore(page.env);
    void store.loadDictionary("en");
    await page.deliver();
    expect(store.translate("매달 {d}일", "en", { d })).toBe(english);
    expect(store.translate("매달 {d}일", "ko", { d })).toBe(`매달 ${d}일`);
  });

  it("computes month names, reorders placeholders and leaves unknown ones alone", async () => {
    const page = fakePage();
    const store = createLocaleStore(page.env);
    void store.loadDictionary("en");
    await page.deliver();
    expect(store.translate("{m}월", "en", { m: 12 })).toBe("Dec");
    expect(store.translate("{m}월", "en", { m: 0 })).toBe("{mon}");
    expect(store.translate("{m}월", "en", { m: 13 })).toBe("{mon}");
    expect(store.translate("{y}년 {m}월", "en", { y: 2026, m: 3 })).toBe("Mar 2026");
    expect(store.translate("{y}년 {m}월", "ko", { y: 2026, m: 3 })).toBe("2026년 3월");
    expect(store.translate("{n}만", "ko", { n: 150, m: "1.5M" })).toBe("150만");
    expect(store.translate("{n}만", "en", { n: 150, m: "1.5M" })).toBe("1.5M");
    expect(store.translate("{total}건 중 {n}번째", "en", { n: 2, total: 5 })).toBe("2 of 5");
    expect(store.translate("{a}와 {a}, {b}", "ko", { a: "x", c: "y" })).toBe("x와 x, {b}");
    expect(store.translate("{n}개", "ko", { n: 1234567.5 })).toBe("1234567.5개");
  });
});

describe("setLocale", () => {
  it("switches at once, remembers the choice, sets the document language and announces after the load", async () => {
    const page = fakePage();
    const store = createLocaleStore(page.env);
    const heard = vi.fn();
    store.subscribeLocale(heard);
    store.setLocale("en");
    expect(store.currentLocale()).toBe("en");
    expect(page.stored.get("bv:locale")).toBe("en");
    expect(page.documentLanguage()).toBe("en");
    expect(store.t("저장")).toBe("저장");
    expect(heard).not.toHaveBeenCalled();
    await page.deliver();
    expect(heard).toHaveBeenCalledTimes(1);
    expect(store.localeVersion()).toBe(1);
    expect(store.t("저장")).toBe("Save");
  });

  it("ignores unknown locales and the current one", async () => {
    const page = fakePage();
    const store = createLocaleStore(page.env);
    store.setLocale("fr" as Locale);
    store.setLocale("ko");
    await page.deliver();
    expect(store.localeVersion()).toBe(0);
    expect(page.stored.size).toBe(0);
  });

  it("fetches once for concurrent switches and loads, and announces only the last switch", async () => {
    const page = fakePage();
    const store = createLocaleStore(page.env);
    const heard = vi.fn();
    store.subscribeLocale(heard);
    store.setLocale("en");
    store.setLocale("ko");
    await page.flush(); // Korean needs no load: it announces while English is still loading
    expect(heard).toHaveBeenCalledTimes(1);
    expect(store.currentLocale()).toBe("ko");
    store.setLocale("en");
    const direct = store.loadDictionary("en");
    expect(page.fetches()).toBe(1);
    await page.deliver();
    expect(await direct).toBe(true);
    // The first English switch was overtaken; only the last one announces.
    expect(heard).toHaveBeenCalledTimes(2);
    expect(store.localeVersion()).toBe(2);
    expect(await store.loadDictionary("en")).toBe(false);
    expect(page.fetches()).toBe(1);
  });

  it("still switches when the fetch fails, and tries again on the next switch", async () => {
    const page = fakePage();
    const store = createLocaleStore(page.env);
    store.setLocale("en");
    await page.fail();
    expect(store.localeVersion()).toBe(1);
    expect(store.t("저장")).toBe("저장");
    store.setLocale("ko");
    store.setLocale("en");
    await page.deliver({ 저장: 42 }); // not a dictionary: nothing stored
    expect(store.t("저장")).toBe("저장");
    store.setLocale("ko");
    store.setLocale("en");
    await page.deliver();
    expect(page.fetches()).toBe(3);
    expect(store.t("저장")).toBe("Save");
  });

  it("works without storage: the switch happens, nothing is remembered", async () => {
    const page = fakePage({ brokenStorage: true, language: "en-US" });
    const store = createLocaleStore(page.env);
    expect(store.detectLocale()).toBe("en");
    store.setLocale("en");
    await page.deliver();
    expect(store.currentLocale()).toBe("en");
    expect(store.localeVersion()).toBe(1);
  });
});

describe("detectLocale", () => {
  it.each([
    [{ stored: "en", language: "ko-KR" }, "en"],
    [{ stored: "ko", language: "en-US" }, "ko"],
    [{ stored: "fr", language: "EN-gb" }, "en"],
    [{ language: "ja-JP" }, "ko"],
    [{ language: "" }, "ko"],
    [{ language: "english" }, "en"],
  ])("%o gives %s", (options, expected) => {
    expect(createLocaleStore(fakePage(options).env).detectLocale()).toBe(expected);
  });
});

it("tags formatting by language", () => {
  expect(intlTag("ko")).toBe("ko-KR");
  expect(intlTag("en")).toBe("en-US");
});
