import { readFileSync } from "node:fs";
import { join, relative, sep } from "node:path";
import { ROOT, reachable, routeFiles } from "@/web/test/importGraph";

/**
 * Each page loads the code of its own screen. A screen lives in its own folder,
 * web/ui/<screen>/, and is imported statically only on its route; what the
 * shared frame opens on demand (a sheet, a panel) it imports with next/dynamic
 * or React.lazy. The folders below are the shared parts, not screens.
 */
const SHARED = new Set(["elements", "frame", "icons", "money", "text"]);
const UI = join(ROOT, "web/ui");
const WEB = join(ROOT, "web");

function screenOf(file: string): string | null {
  const parts = relative(UI, file).split(sep);
  if (parts[0] === ".." || parts.length < 2) return null;
  return SHARED.has(parts[0] as string) ? null : (parts[0] as string);
}

const describeReach = (entries: string[], unwanted: (file: string) => boolean) =>
  [...reachable(entries)]
    .filter(([file]) => unwanted(file))
    .map(([file, by]) => `${relative(ROOT, file)} (from ${relative(ROOT, by)})`);

describe("route-level splitting", () => {
  it("keeps the signed-in frame, its pages and their screens out of the sign-in pages", () => {
    const signIn = ["login", "auth", "invite", "onboarding"].flatMap((route) =>
      routeFiles(join(ROOT, "app", route)),
    );
    expect(signIn.length).toBeGreaterThan(4);
    const signedIn = (file: string) =>
      file.startsWith(join(ROOT, "app/app") + sep) ||
      file === join(UI, "frame/AppShell.tsx") ||
      (screenOf(file) ?? "onboarding") !== "onboarding";
    expect(describeReach(signIn, signedIn)).toEqual([]);
  });

  it("lets the signed-in frame reach no screen through a static import", () => {
    const frame = [join(ROOT, "app/app/layout.tsx")];
    expect(reachable(frame).has(join(UI, "frame/AppShell.tsx"))).toBe(true);
    expect(describeReach(frame, (file) => screenOf(file) !== null)).toEqual([]);
  });

  it("leaves what the frame needs only later out of its static imports", () => {
    const frame = reachable([join(ROOT, "app/app/layout.tsx")]);
    // The notifications list, its ages and handling load when the panel first opens.
    expect(frame.has(join(UI, "frame/NotificationsPanel.tsx"))).toBe(true);
    expect(frame.has(join(UI, "frame/OpenNotificationsPanel.tsx"))).toBe(false);
    expect(frame.has(join(UI, "frame/noticeAge.ts"))).toBe(false);
    const signIn = reachable(routeFiles(join(ROOT, "app/login")));
    for (const page of [frame, signIn]) {
      // Deep links are read only in the desktop application.
      expect(page.has(join(WEB, "data/desktop/DeepLinkReceiver.tsx"))).toBe(true);
      expect(page.has(join(WEB, "data/desktop/deepLinks.ts"))).toBe(false);
      // Quick add's kept input is read only when one waits.
      expect(page.has(join(UI, "frame/quickAddDraftKey.ts"))).toBe(true);
      expect(page.has(join(UI, "frame/quickAddDraft.ts"))).toBe(false);
    }
  });

  it("keeps the authentication client's code out of the signed-in pages and onboarding", () => {
    // Only type imports may name the package: its code loads beside the account's load.
    const runtimeImport = /^import\s+(?!type\b)[^;]*?from\s+"@supabase\/auth-js"/m;
    const pages = reachable([
      join(ROOT, "app/app/layout.tsx"),
      ...routeFiles(join(ROOT, "app/app")),
      ...routeFiles(join(ROOT, "app/onboarding")),
    ]);
    expect(pages.has(join(WEB, "data/auth/AuthProvider.tsx"))).toBe(true);
    const importers = [...pages.keys()].filter(
      (file) => /\.tsx?$/.test(file) && runtimeImport.test(readFileSync(file, "utf8")),
    );
    expect(importers.map((file) => relative(ROOT, file))).toEqual([]);
  });

  it("gives the home route its own screen and no other screen", () => {
    const home = reachable([join(ROOT, "app/app/page.tsx")]);
    expect(home.has(join(UI, "home/HomeScreen.tsx"))).toBe(true);
    // The layouts load beside the reads, not with the page.
    expect(home.has(join(UI, "home/WideHome.tsx"))).toBe(false);
    expect(home.has(join(UI, "home/NarrowHome.tsx"))).toBe(false);
    const others = [...home].filter(([file]) => (screenOf(file) ?? "home") !== "home");
    expect(others.map(([file]) => relative(ROOT, file))).toEqual([]);
  });

  it("gives the briefing route its own screen and loads its layouts beside the read", () => {
    const briefing = reachable([join(ROOT, "app/app/briefing/page.tsx")]);
    expect(briefing.has(join(UI, "briefing/BriefingScreen.tsx"))).toBe(true);
    expect(briefing.has(join(UI, "briefing/WideBriefing.tsx"))).toBe(false);
    expect(briefing.has(join(UI, "briefing/NarrowBriefing.tsx"))).toBe(false);
    const others = [...briefing].filter(([file]) => (screenOf(file) ?? "briefing") !== "briefing");
    expect(others.map(([file]) => relative(ROOT, file))).toEqual([]);
  });
});
