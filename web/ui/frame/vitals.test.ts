import { sendMetric } from "./vitals";

const metric = { name: "LCP", value: 812.5, id: "v5-1" };

describe("vitals reporter", () => {
  it("sends one JSON text by beacon where available", () => {
    const beacon = vi.fn(() => true);
    vi.stubGlobal("navigator", { ...navigator, sendBeacon: beacon });
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    sendMetric("https://vitals.example/collect", metric, "/app/ledger");
    expect(beacon).toHaveBeenCalledTimes(1);
    const [url, body] = beacon.mock.calls[0] as unknown as [string, string];
    expect(url).toBe("https://vitals.example/collect");
    expect(JSON.parse(body)).toEqual({
      name: "LCP",
      value: 812.5,
      id: "v5-1",
      label: "web-vital",
      path: "/app/ledger",
    });
    expect(fetchSpy).not.toHaveBeenCalled();
    vi.unstubAllGlobals();
  });

  it("falls back to a POST that outlives the page, and does nothing without a URL", () => {
    vi.stubGlobal("navigator", { ...navigator, sendBeacon: undefined });
    const fetchSpy = vi.spyOn(globalThis, "fetch").mockResolvedValue(new Response(null));
    sendMetric("", metric, "/app");
    expect(fetchSpy).not.toHaveBeenCalled();
    sendMetric("https://vitals.example/collect", metric, "/app");
    expect(fetchSpy).toHaveBeenCalledWith(
      "https://vitals.example/collect",
      expect.objectContaining({ method: "POST", keepalive: true }),
    );
    vi.unstubAllGlobals();
  });
});
