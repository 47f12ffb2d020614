import { render, waitFor } from "@testing-library/react";
import type { HostEvent } from "./bridge";
import { DeepLinkReceiver } from "./DeepLinkReceiver";
import { deepLinkDestination } from "./deepLinks";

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
});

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
