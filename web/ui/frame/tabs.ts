import { textKey } from "@/web/ui/text/textKey";

export type TabKey = "home" | "ledger" | "reports" | "briefing";

export interface Tab {
  key: TabKey;
  route: string;
  /** Korean text key; translate with `t`. */
  label: string;
  icon: string;
}

export const TABS: readonly Tab[] = [
  { key: "home", route: "/app", label: textKey("홈"), icon: "tabHome" },
  { key: "ledger", route: "/app/ledger", label: textKey("내역"), icon: "tabLedger" },
  { key: "reports", route: "/app/reports", label: textKey("리포트"), icon: "tabReport" },
  { key: "briefing", route: "/app/briefing", label: textKey("브리핑"), icon: "tabBriefing" },
];

/** The path without one trailing "/" (the root stays "/"). */
export function trimSlash(path: string): string {
  return path !== "/" && path.endsWith("/") ? path.slice(0, -1) : path;
}

/**
 * The tab a path belongs to: "/app" is home; otherwise the first other tab whose
 * route is the path or a prefix followed by "/"; else none.
 */
export function activeTab(path: string): TabKey | null {
  const trimmed = trimSlash(path);
  if (trimmed === "/app") return "home";
  const tab = TABS.find(
    (candidate) =>
      candidate.key !== "home" &&
      (trimmed === candidate.route || trimmed.startsWith(`${candidate.route}/`)),
  );
  return tab ? tab.key : null;
}

/** The narrow tab bar shows only on the four tab pages themselves. */
export function showsTabBar(path: string): boolean {
  const trimmed = trimSlash(path);
  return TABS.some((tab) => tab.route === trimmed);
}
