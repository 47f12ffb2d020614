import { act, cleanup, render } from "@testing-library/react";
import type { Loadable } from "@/web/data/dataSource";
import type { Entry, Household } from "@/web/data/records";
import { setLocale } from "@/web/ui/text/localeStore";
import TrayBridge, { DAY_CHECK_MS, REFRESH_MS } from "./TrayBridge";
import { resetUiFlags, setUiFlags, useUiFlags } from "./uiFlags";

let clock = new Date(2026, 10, 14, 19, 30);
let months: Record<string, Loadable<Entry[]>>;
const monthsAsked: string[] = [];
const household: Loadable<Household> = {
  data: {
    id: "h-1",
    name: "우리집",
    currency: "KRW",
    inviteCode: "ABCD2345",
    createdAt: "2026-04-05",
    monthlyBudget: null,
    savingGoal: null,
    members: [],
  },
  loading: false,
  error: false,
  retry: () => {},
};

vi.mock("./frameSource", async () => {
  const calendar = await import("@/web/ledger/calendar");
  return {
    now: () => clock,
    dayKeyOf: calendar.dayKeyOf,
    currentMonthKey: () => calendar.monthKeyOf(clock),
    useHousehold: () => household,
    useEntries: (month: string) => {
      monthsAsked.push(month);
      return months[month] ?? loading();
    },
  };
});

function loading(): Loadable<Entry[]> {
  return { data: undefined, loading: true, error: false, retry: vi.fn() };
}

let ids = 0;
const entry = (date: string, amount: number, kind: Entry["kind"] = "expense"): Entry => ({
  id: `e-${++ids}`,
  kind,
  amount,
  categoryId: null,
  who: "both",
  date,
  fixedId: null,
  name: "x",
  memo: "",
  recordedBy: "u-me",
  time: null,
  original: null,
});

/** The host's side of the bridge: records commands and hands out event subscriptions. */
function fakeHost() {
  const titles: (string | null)[] = [];
  const handlers = new Map<string, (event: unknown) => void>();
  const unlistened: string[] = [];
  let listenResult: Promise<void> = Promise.resolve();
  const host = {
    titles,
    handlers,
    unlistened,
    failListen(error: string) {
      listenResult = Promise.reject(error);
    },
    delayListen(until: Promise<void>) {
      listenResult = until;
    },
    invoke: vi.fn(async (command: string, args?: Record<string, unknown>) => {
      if (command !== "set_tray_title") throw `command ${command} not allowed`;
      titles.push(args?.title as string | null);
      return null;
    }),
    listen: vi.fn(async (event: string, handler: (event: unknown) => void) => {
      await listenResult;
      handlers.set(event, handler);
      return () => unlistened.push(event);
    }),
  };
  window.bilvaroHost = host;
  window.isDesktopHost = true;
  return host;
}

const flush = () => act(async () => {});

beforeEach(() => {
  clock = new Date(2026, 10, 14, 19, 30);
  months = {};
  monthsAsked.length = 0;
  resetUiFlags();
  setLocale("ko");
});

afterEach(() => {
  cleanup(); // the bridge clears the title as it goes, while the host is still there
  delete window.bilvaroHost;
  delete window.isDesktopHost;
});

describe("tray bridge", () => {
  it("shows dashes while loading, then today's expenses; sends only changes; clears at unmount", async () => {
    const host = fakeHost();
    const view = render(<TrayBridge />);
    await flush();
    expect(host.titles).toEqual(["오늘 지출: --"]);

    months["2026-11"] = {
      data: [
        entry("2026-11-14", 12_000),
        entry("2026-11-14", 3_500),
        entry("2026-11-14", 4_200_000, "income"),
        entry("2026-11-13", 9_000),
      ],
      loading: false,
      error: false,
      retry: vi.fn(),
    };
    view.rerender(<TrayBridge />);
    await flush();
    view.rerender(<TrayBridge />);
    await flush();
    expect(host.titles).toEqual(["오늘 지출: --", "오늘 지출: 15,500원"]);

    view.unmount();
    await flush();
    expect(host.titles.at(-1)).toBeNull();
    expect(host.unlistened).toEqual(["tray-new-entry"]);
  });

  it("clears the title when the document goes without unmounting the frame (sign-out, deletion)", async () => {
    const host = fakeHost();
    months["2026-11"] = {
      data: [entry("2026-11-14", 12_000)],
      loading: false,
      error: false,
      retry: vi.fn(),
    };
    render(<TrayBridge />);
    await flush();
    expect(host.titles).toEqual(["오늘 지출: 12,000원"]);
    window.dispatchEvent(new Event("pagehide"));
    await flush();
    expect(host.titles).toEqual(["오늘 지출: 12,000원", null]);
  });

  it("opens quick add for a new entry on the tray's 기록하기, keeping a sheet already open", async () => {
    const host = fakeHost();
    render(<TrayBridge />);
    await flush();
    const fire = () => act(() => host.handlers.get("tray-new-entry")?.({ payload: null }));
    fire();
    expect(useUiFlags.getState().quickAddRequest).toEqual({});
    setUiFlags({ quickAddRequest: { editId: "e-7" } });
    fire();
    expect(useUiFlags.getState().quickAddRequest).toEqual({ editId: "e-7" });
  });

  it("restarts the total within a minute after midnight and refreshes the month every five minutes", async () => {
    vi.useFakeTimers();
    try {
      clock = new Date(2026, 10, 30, 23, 59, 30);
      const november = {
        data: [entry("2026-11-30", 7_000)],
        loading: false,
        error: false,
        retry: vi.fn(),
      };
      months["2026-11"] = november;
      months["2026-12"] = { data: [], loading: false, error: false, retry: vi.fn() };
      const host = fakeHost();
      render(<TrayBridge />);
      await flush();
      expect(host.titles).toEqual(["오늘 지출: 7,000원"]);

      clock = new Date(2026, 11, 1, 0, 0, 10);
      await act(async () => vi.advanceTimersByTime(DAY_CHECK_MS));
      expect(monthsAsked.at(-1)).toBe("2026-12");
      expect(host.titles.at(-1)).toBe("오늘 지출: 0원");

      const december = months["2026-12"];
      await act(async () => vi.advanceTimersByTime(REFRESH_MS - DAY_CHECK_MS));
      expect(december?.retry).toHaveBeenCalledTimes(1);
      expect(november.retry).not.toHaveBeenCalled();
    } finally {
      vi.useRealTimers();
    }
  });

  it("logs failed host calls and ends a subscription that completes after unmount", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const host = fakeHost();
    host.invoke.mockRejectedValue("boom");
    host.failListen("no events");
    const first = render(<TrayBridge />);
    await flush();
    expect(errors).toHaveBeenCalledWith("set_tray_title failed", "boom");
    expect(errors).toHaveBeenCalledWith("tray listen failed", "no events");
    first.unmount();

    let release = () => {};
    host.delayListen(new Promise<void>((resolve) => (release = resolve)));
    const second = render(<TrayBridge />);
    await flush();
    second.unmount();
    release();
    await flush();
    expect(host.unlistened).toEqual(["tray-new-entry"]);
  });
});
