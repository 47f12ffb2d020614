import { act, renderHook } from "@testing-library/react";
import { dayKeyOf, monthKeyOf } from "../../ledger/calendar";
import { monthTotals } from "../../ledger/entryTotals";
import { describeInZones } from "../../test/timeZones";
import type { DataSource, Loadable } from "../dataSource";
import { DEMO_LATENCY_MS } from "./demoLatency";
import { createFixtureSource, fixtureSource } from "./fixtureSource";
import { koreanSample } from "./sampleHousehold";
import { type ForcedState, NO_SWITCHES } from "./switches";
import { useDemoLoadable } from "./useDemoLoadable";

const sample = koreanSample();
const novemberSpent = monthTotals(sample.entries.filter((e) => e.date.startsWith("2026-11"))).spent;

/** Every read of a source, called in one component. */
function useAllReads(source: DataSource) {
  return {
    household: source.useHousehold(),
    account: source.useAccount(),
    notifPrefs: source.useNotifPrefs(),
    entries: source.useEntries("2026-11"),
    unsorted: source.useUnsorted(),
    search: source.useSearch("장보기"),
    presets: source.usePresets(),
    monthSpent: source.useMonthSpent("2026-11"),
    categories: source.useCategories(),
    fixed: source.useFixed(),
    notifs: source.useNotifs(),
    briefings: source.useBriefings(),
  };
}
type ReadName = keyof ReturnType<typeof useAllReads>;

function renderReads(forced: ForcedState | null) {
  const source = createFixtureSource({ ...NO_SWITCHES, forced });
  return renderHook(() => useAllReads(source)).result.current;
}

describeInZones("the demo clock", () => {
  it("reads 14 November 2026, 19:30 local time, whatever the device date", () => {
    vi.useFakeTimers({ now: new Date(2031, 5, 1, 3, 0) });
    try {
      const moment = fixtureSource.now();
      expect([dayKeyOf(moment), moment.getHours(), moment.getMinutes()]).toEqual([
        "2026-11-14",
        19,
        30,
      ]);
      expect(monthKeyOf(moment)).toBe("2026-11");
      moment.setFullYear(2000);
      expect(fixtureSource.now().getFullYear()).toBe(2026);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("reads", () => {
  it("give each month its entries in stored order and its spending", () => {
    const source = createFixtureSource();
    const { result } = renderHook(() => ({
      december: source.useEntries("2026-12"),
      november: source.useEntries("2026-11"),
      spentNovember: source.useMonthSpent("2026-11"),
      spentOctober: source.useMonthSpent("2026-10"),
      spentDecember: source.useMonthSpent("2026-12"),
    }));
    const { december, november, spentNovember, spentOctober, spentDecember } = result.current;
    expect(december).toMatchObject({ data: [], loading: false, error: false });
    expect(november.data?.map((e) => e.id)).toEqual(sample.entries.slice(0, 38).map((e) => e.id));
    expect(spentNovember.data).toBe(novemberSpent);
    expect(spentNovember.data).toBe(1_157_700);
    expect(spentOctober.data).toBe(1_175_900);
    expect(spentDecember.data).toBe(0);
  });

  it("list the unsorted expenses newest first and find entries by name or memo", () => {
    const source = createFixtureSource();
    const { result } = renderHook(() => ({
      unsorted: source.useUnsorted(),
      byMemo: source.useSearch(" 데이트 "),
      blank: source.useSearch("  "),
    }));
    expect(result.current.unsorted.data?.map((e) => e.date.slice(8))).toEqual([
      "13",
      "12",
      "09",
      "08",
      "06",
    ]);
    expect(result.current.byMemo.data?.map((e) => e.id)).toEqual(["e-14"]);
    expect(result.current.blank).toMatchObject({ data: [], loading: false, error: false });
  });

  it("give the household, account, preferences, presets and categories in order", () => {
    const reads = renderReads(null);
    expect(reads.household.data).toEqual(sample.household);
    expect(reads.account.data).toEqual(sample.account);
    expect(reads.notifPrefs.data).toEqual(sample.notifPrefs);
    expect(reads.presets.data?.map((p) => p.amount)).toEqual([
      4_500, 12_000, 13_500, 50_000, 17_000,
    ]);
    expect(reads.categories.data?.map((c) => c.order)).toEqual([0, 0, 0, 1, 2, 3, 4, 5, 6, 7]);
    expect(reads.fixed.data).toEqual(sample.fixed);
    expect(reads.notifs.data).toHaveLength(5);
    expect(reads.briefings.data).toHaveLength(5);
  });

  it("report a missing value as neither loading nor failed", () => {
    const { result } = renderHook(() => useDemoLoadable<string>(null, undefined, undefined));
    expect(result.current).toMatchObject({ data: undefined, loading: false, error: false });
  });
});

describe("changes", () => {
  beforeEach(() => vi.useFakeTimers({ now: new Date(2026, 10, 14, 21, 0) }));
  afterEach(() => vi.useRealTimers());

  it("reach every read at once; unrelated reads keep their records", async () => {
    const source = createFixtureSource();
    const { result } = renderHook(() => ({
      entries: source.useEntries("2026-11"),
      spent: source.useMonthSpent("2026-11"),
      unsorted: source.useUnsorted(),
      categories: source.useCategories(),
      actions: source.useActions(),
    }));
    const before = result.current;
    const adding = before.actions.addEntry({
      kind: "expense",
      name: "붕어빵",
      amount: 3_000,
      categoryId: null,
      who: "both",
      date: "2026-11-14",
    });
    await act(() => vi.advanceTimersByTimeAsync(DEMO_LATENCY_MS));
    const added = await adding;
    const after = result.current;
    expect(after.entries.data?.[0]).toBe(added);
    expect(after.spent.data).toBe(novemberSpent + 3_000);
    expect(after.unsorted.data?.map((e) => e.id)).toEqual([
      added.id,
      "e-6",
      "e-8",
      "e-16",
      "e-18",
      "e-23",
    ]);
    expect(after.categories).toBe(before.categories);
    expect(after.actions).toBe(before.actions);
  });

  it("keep every record identical across renders without a change", () => {
    const source = createFixtureSource();
    const { result, rerender } = renderHook(() => useAllReads(source));
    const first = result.current;
    rerender();
    for (const [name, read] of Object.entries(result.current)) {
      expect([name, read]).toEqual([name, first[name as ReadName]]);
      expect(read).toBe(first[name as ReadName]);
    }
  });

  it("are shared by every component reading the same source", async () => {
    const source = createFixtureSource();
    const one = renderHook(() => source.useNotifs());
    const two = renderHook(() => source.useNotifs());
    await act(() => source.useActions().markAllNotifsRead());
    expect(one.result.current.data?.every((n) => n.read)).toBe(true);
    expect(two.result.current.data).toBe(one.result.current.data);
  });
});

describe("fx", () => {
  const ALL: ReadName[] = [
    "household",
    "account",
    "notifPrefs",
    "entries",
    "unsorted",
    "search",
    "presets",
    "monthSpent",
    "categories",
    "fixed",
    "notifs",
    "briefings",
  ];

  it.each([
    ["loading", { loading: true, error: false }],
    ["error", { loading: false, error: true }],
  ] as const)("=%s puts every read into that state without data", (forced, state) => {
    const reads = renderReads(forced);
    for (const name of ALL) {
      expect([name, reads[name]]).toEqual([
        name,
        { data: undefined, ...state, retry: expect.any(Function) },
      ]);
    }
  });

  it("=empty empties the lists and the month's spending but shows the household, account, categories and preferences", () => {
    const reads = renderReads("empty");
    const normal = renderReads(null);
    const emptied: Partial<Record<ReadName, unknown>> = {
      entries: [],
      unsorted: [],
      search: [],
      presets: [],
      fixed: [],
      notifs: [],
      briefings: [],
      monthSpent: 0,
    };
    for (const name of ALL) {
      const expected = name in emptied ? emptied[name] : normal[name].data;
      expect([name, reads[name].data]).toEqual([name, expected]);
      expect([name, reads[name].loading, reads[name].error]).toEqual([name, false, false]);
    }
    expect(reads.household.data?.name).toBe("우리집");
  });

  it("leaves retry without effect", () => {
    const source = createFixtureSource({ ...NO_SWITCHES, forced: "error" });
    const { result } = renderHook(() => source.useEntries("2026-11"));
    const before: Loadable<unknown> = result.current;
    act(() => before.retry());
    expect(result.current).toBe(before);
    expect(result.current.error).toBe(true);
  });

  it("combines with the currency and English switches", () => {
    const source = createFixtureSource({ currency: "USD", english: false, forced: "empty" });
    const { result } = renderHook(
      () => [source.useHousehold(), source.useMonthSpent("2026-11")] as const,
    );
    expect(result.current[0].data?.currency).toBe("USD");
    expect(result.current[1].data).toBe(0);
  });
});
