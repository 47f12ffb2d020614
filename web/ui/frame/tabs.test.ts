import { activeTab, showsTabBar } from "./tabs";
import { searchNeedsLedger } from "./useShortcuts";

describe("active tab and tab bar", () => {
  it.each([
    ["/app", "home", true],
    ["/app/", "home", true],
    ["/app/ledger", "ledger", true],
    ["/app/ledger/", "ledger", true],
    ["/app/ledger/sort", "ledger", false],
    ["/app/ledger/expense", "ledger", false],
    ["/app/ledgers", null, false],
    ["/app/reports", "reports", true],
    ["/app/briefing", "briefing", true],
    ["/app/settings", null, false],
    ["/app/settings/fixed", null, false],
  ])("%s: tab %s, tab bar shown %s", (path, tab, bar) => {
    expect(activeTab(path)).toBe(tab);
    expect(showsTabBar(path)).toBe(bar);
  });

  it.each([
    ["/app", true],
    ["/app/ledger", false],
    ["/app/ledger/income", false],
    ["/app/ledger/sort", true],
    ["/app/settings", true],
  ])("'/' on %s must go to the ledger: %s", (path, goes) => {
    expect(searchNeedsLedger(path)).toBe(goes);
  });
});
