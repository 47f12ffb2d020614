import { describe, expect, it } from "vitest";
import { shortcutLabel, usesCommandKey } from "./shortcutKeys";

describe("shortcut keys", () => {
  it.each([
    [{ platform: "MacIntel" }, true],
    [{ platform: "iPhone" }, true],
    [{ platform: "iPad" }, true],
    [{ platform: "", userAgentData: { platform: "macOS" } }, true],
    [{ platform: "Linux x86_64" }, false],
    [{ platform: "Win32" }, false],
    [{ platform: "Linux armv8l", userAgentData: { platform: "Android" } }, false],
    [{ userAgentData: { platform: "Chrome OS" } }, false],
    [{}, false],
  ])("%j takes Command: %s", (hints, command) => {
    expect(usesCommandKey(hints)).toBe(command);
  });

  it("names the modifier as the keyboard shows it", () => {
    expect(shortcutLabel("K", true)).toBe("⌘K");
    expect(shortcutLabel("↵", true)).toBe("⌘↵");
    expect(shortcutLabel("K", false)).toBe("Ctrl+K");
    expect(shortcutLabel("↵", false)).toBe("Ctrl+↵");
  });
});
