import { HERO_KEY_PREFIX, readHeroMemory, writeHeroMemory } from "./heroMemory";

describe("hero memory", () => {
  beforeEach(() => localStorage.clear());

  it("keeps the last amount per household and currency", () => {
    writeHeroMemory("h-1", "KRW", -237_700);
    expect(localStorage.getItem(`${HERO_KEY_PREFIX}h-1`)).toBe('{"v":-237700,"c":"KRW"}');
    expect(readHeroMemory("h-1", "KRW")).toBe(-237_700);
    expect(readHeroMemory("h-2", "KRW")).toBeNull();
  });

  it.each([
    ["another currency", '{"v":120,"c":"USD"}'],
    ["a value that is no number", '{"v":"120","c":"KRW"}'],
    ["text that is no JSON", "{"],
    ["null", "null"],
  ])("ignores %s", (_, stored) => {
    localStorage.setItem(`${HERO_KEY_PREFIX}h-1`, stored);
    expect(readHeroMemory("h-1", "KRW")).toBeNull();
  });

  it("shrugs off storage that refuses to be read or written", () => {
    const refusing = {
      getItem: vi.fn(() => {
        throw new Error("denied");
      }),
      setItem: vi.fn(() => {
        throw new Error("full");
      }),
    };
    vi.stubGlobal("localStorage", refusing);
    try {
      expect(() => writeHeroMemory("h-1", "KRW", 5)).not.toThrow();
      expect(readHeroMemory("h-1", "KRW")).toBeNull();
      expect(refusing.setItem).toHaveBeenCalled();
      expect(refusing.getItem).toHaveBeenCalled();
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
