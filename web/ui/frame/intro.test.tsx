import { act, render, renderHook } from "@testing-library/react";
import { IntroMotion } from "./IntroMotion";
import {
  INTRO_ATTRIBUTE,
  INTRO_SCRIPT,
  INTRO_STORAGE_KEY,
  markIntroContentReady,
  resetIntroForTests,
  useIntroDone,
} from "./intro";
import { THEME_SCRIPT } from "./themeScript";

function stubReducedMotion(reduce: boolean) {
  vi.spyOn(window, "matchMedia").mockImplementation(
    (query: string) =>
      ({
        matches: reduce && query.includes("prefers-reduced-motion"),
        media: query,
        addEventListener: () => {},
        removeEventListener: () => {},
      }) as unknown as MediaQueryList,
  );
}

const runScript = (script: string) => new Function(script)();
const phase = () => document.documentElement.getAttribute(INTRO_ATTRIBUTE);

describe("start-up animation", () => {
  beforeEach(() => {
    sessionStorage.clear();
    document.documentElement.removeAttribute(INTRO_ATTRIBUTE);
    resetIntroForTests();
  });

  it("plays once per window session and never with reduced motion", () => {
    stubReducedMotion(true);
    runScript(INTRO_SCRIPT);
    expect(phase()).toBeNull();
    expect(sessionStorage.getItem(INTRO_STORAGE_KEY)).toBeNull();

    stubReducedMotion(false);
    runScript(INTRO_SCRIPT);
    expect(phase()).toBe("playing");
    expect(sessionStorage.getItem(INTRO_STORAGE_KEY)).toBe("1");

    document.documentElement.removeAttribute(INTRO_ATTRIBUTE);
    runScript(INTRO_SCRIPT);
    expect(phase()).toBeNull();
  });

  it("waits for the content, then reveals after 720 ms and ends after 1140 ms", async () => {
    vi.useFakeTimers();
    try {
      document.documentElement.setAttribute(INTRO_ATTRIBUTE, "playing");
      const done = renderHook(() => useIntroDone());
      render(<IntroMotion />);
      expect(done.result.current).toBe(false);
      await act(async () => {
        markIntroContentReady();
        await vi.advanceTimersByTimeAsync(0);
      });
      await act(() => vi.advanceTimersByTimeAsync(719));
      expect(phase()).toBe("playing");
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(phase()).toBe("revealing");
      expect(done.result.current).toBe(false);
      await act(() => vi.advanceTimersByTimeAsync(420));
      expect(phase()).toBeNull();
      expect(done.result.current).toBe(true);
    } finally {
      vi.useRealTimers();
    }
  });

  it("gives up waiting for the content 1600 ms after mounting", async () => {
    vi.useFakeTimers();
    try {
      document.documentElement.setAttribute(INTRO_ATTRIBUTE, "playing");
      render(<IntroMotion />);
      await act(() => vi.advanceTimersByTimeAsync(1599 + 720));
      expect(phase()).toBe("playing");
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(phase()).toBe("revealing");
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("theme before first paint", () => {
  afterEach(() => {
    document.documentElement.removeAttribute("data-theme");
    localStorage.clear();
  });

  it.each([
    ["dark", "dark"],
    ["light", "light"],
    ["purple", null],
    [null, null],
  ])("stored %s sets the theme attribute %s", (stored, attribute) => {
    if (stored !== null) localStorage.setItem("bv:theme", stored);
    runScript(THEME_SCRIPT);
    expect(document.documentElement.getAttribute("data-theme")).toBe(attribute);
  });

  it("ignores storage that cannot be read", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(() => runScript(THEME_SCRIPT)).not.toThrow();
    expect(document.documentElement.getAttribute("data-theme")).toBeNull();
  });
});
