import { render, waitFor } from "@testing-library/react";
import { useEffect } from "react";
import type { HostEvent } from "./bridge";
import { DeepLinkReceiver } from "./DeepLinkReceiver";
import { deepLinkDestination, markDeepLinkPending } from "./deepLinks";

const markPending = (url: string) => markDeepLinkPending(url, deepLinkDestination(url));

/** The host's bridge as the desktop application injects it, with a scripted current value. */
function fakeHost(current: unknown) {
  const handlers = new Set<(event: HostEvent) => void>();
  const calls: string[] = [];
  const unlisten = vi.fn();
  window.isDesktopHost = true;
  window.bilvaroHost = {
    invoke: async (command) => {
      calls.push(command);
      if (command === "plugin:deep-link|get_current") return current;
      throw new Error(`unexpected ${command}`);
    },
    listen: async (event, handler) => {
      calls.push(`listen ${event}`);
      handlers.add(handler);
      return () => {
        unlisten();
        handlers.delete(handler);
      };
    },
  };
  return {
    calls,
    unlisten,
    emit(urls: unknown) {
      for (const handler of handlers)
        handler({ event: "deep-link://new-url", id: 1, payload: urls });
    },
  };
}

afterEach(() => {
  delete window.isDesktopHost;
  delete window.bilvaroHost;
  sessionStorage.clear();
  window.history.replaceState(null, "", "/");
});

/** The Google return page: removes the fragment from its address as soon as it runs. */
function DropsFragment() {
  useEffect(() => window.history.replaceState(null, "", window.location.pathname), []);
  return null;
}

/** How often the page asked for the current value. */
const currentAsks = (calls: string[]) =>
  calls.filter((call) => call === "plugin:deep-link|get_current").length;

describe("deepLinkDestination", () => {
  it.each([
    ["bilvaro://auth/callback?id_token=tok.en&state=abc", "/auth/google#id_token=tok.en&state=abc"],
    ["bilvaro://auth/callback?id_token=tok", "/auth/google#id_token=tok&state="],
    ["bilvaro://auth/callback?code=a%2Fb%2Bc", "/auth/callback?code=a%2Fb%2Bc"],
    ["bilvaro://auth/callback?error=access_denied", "/login"],
    ["bilvaro://auth/callback?error=missing_token", "/login?error=oauth"],
    ["bilvaro://auth/callback", "/login?error=oauth"],
  ])("%s → %s", (url, expected) => {
    expect(deepLinkDestination(url)).toBe(expected);
  });
});

describe("DeepLinkReceiver", () => {
  it("subscribes first, then routes the URL that launched the application", async () => {
    const host = fakeHost(["https://other.example/", "bilvaro://auth/callback?code=xyz"]);
    const navigate = vi.fn();
    render(<DeepLinkReceiver navigate={navigate} />);
    await waitFor(() => expect(navigate).toHaveBeenCalledWith("/auth/callback?code=xyz"));
    expect(host.calls).toEqual(["listen deep-link://new-url", "plugin:deep-link|get_current"]);
  });

  it("handles the same callback delivered at launch and as an event once", async () => {
    const url = "bilvaro://auth/callback?id_token=t&state=s";
    const host = fakeHost([url]);
    const navigate = vi.fn();
    render(<DeepLinkReceiver navigate={navigate} />);
    await waitFor(() => expect(navigate).toHaveBeenCalledTimes(1));
    host.emit([url]);
    host.emit(["bilvaro://auth/callback?code=second"]);
    expect(navigate.mock.calls).toEqual([
      ["/auth/google#id_token=t&state=s"],
      ["/auth/callback?code=second"],
    ]);
  });

  // A cold start: "/app" replaces itself with the sign-in page (its guard) while
  // the receiver replaces it with the link's page; the guard's move may win.
  it("counts a link as handled only once its own page has loaded", async () => {
    const url = "bilvaro://auth/callback?code=abc";
    const host = fakeHost([url]);
    const loadPage = async (address: string) => {
      window.history.replaceState(null, "", address);
      const navigate = vi.fn();
      const asked = currentAsks(host.calls);
      const page = render(<DeepLinkReceiver navigate={navigate} />);
      await waitFor(() => expect(currentAsks(host.calls)).toBe(asked + 1));
      page.unmount();
      return navigate.mock.calls;
    };

    expect(await loadPage("/app")).toEqual([["/auth/callback?code=abc"]]);
    // The guard's page loaded instead: the link is not lost.
    expect(await loadPage("/login?next=%2Fapp")).toEqual([["/auth/callback?code=abc"]]);
    expect(sessionStorage.getItem("bv:handled-deeplink")).toBeNull();
    // The link's page: handled now, and not again after the sign-in.
    expect(await loadPage("/auth/callback?code=abc")).toEqual([]);
    expect(sessionStorage.getItem("bv:handled-deeplink")).toBe(url);
    expect(await loadPage("/app")).toEqual([]);
  });

  it("settles on the Google return page although that page drops its fragment at once", async () => {
    const url = "bilvaro://auth/callback?id_token=t&state=s";
    const host = fakeHost([url]);
    markPending(url);
    window.history.replaceState(null, "", "/auth/google#id_token=t&state=s");
    const navigate = vi.fn();
    render(
      <>
        <DropsFragment />
        <DeepLinkReceiver navigate={navigate} />
      </>,
    );
    await waitFor(() => expect(currentAsks(host.calls)).toBe(1));
    expect(navigate).not.toHaveBeenCalled();
    expect(sessionStorage.getItem("bv:handled-deeplink")).toBe(url);
  });

  it("ignores openings without a sign-in callback and answers that are not lists", async () => {
    const host = fakeHost(null);
    const navigate = vi.fn();
    render(<DeepLinkReceiver navigate={navigate} />);
    await waitFor(() => expect(host.calls).toContain("plugin:deep-link|get_current"));
    host.emit(["bilvaro://settings", "https://example.com/"]);
    host.emit("bilvaro://auth/callback?code=not-a-list");
    expect(navigate).not.toHaveBeenCalled();
  });

  it("ends the subscription on unmount, also when it completes afterwards", async () => {
    const host = fakeHost(null);
    const { unmount } = render(<DeepLinkReceiver navigate={vi.fn()} />);
    unmount();
    await waitFor(() => expect(host.unlisten).toHaveBeenCalledTimes(1));
    expect(host.calls).not.toContain("plugin:deep-link|get_current");
  });

  it("logs a failed set-up and does nothing in a browser", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    window.isDesktopHost = true;
    render(<DeepLinkReceiver navigate={vi.fn()} />);
    await waitFor(() =>
      expect(error).toHaveBeenCalledWith("deep-link init failed", expect.anything()),
    );
    delete window.isDesktopHost;
    const navigate = vi.fn();
    render(<DeepLinkReceiver navigate={navigate} />);
    expect(error).toHaveBeenCalledTimes(1);
  });
});
