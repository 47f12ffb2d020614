import { afterEach, describe, expect, it, vi } from "vitest";
import { type ServerAddresses, serverAddresses } from "./buildSettings";

const built: ServerAddresses = {
  apiOrigin: "https://api.built.example",
  authServiceUrl: "https://auth.built.example/v1",
  siteUrl: "https://www.built.example",
};

describe("serverAddresses", () => {
  it("takes the host's server, with the auth service under it, and the host's site", () => {
    expect(
      serverAddresses({ url: "http://127.0.0.1:18080", site: "https://www.example.com" }, built),
    ).toEqual({
      apiOrigin: "http://127.0.0.1:18080",
      authServiceUrl: "http://127.0.0.1:18080/auth/v1",
      siteUrl: "https://www.example.com",
    });
  });

  it.each([
    ["nothing", undefined],
    ["null", null],
    ["a bare string", "http://127.0.0.1:18080"],
    ["no site", { url: "http://127.0.0.1:18080" }],
    ["a url that is no string", { url: 18080, site: "http://127.0.0.1:18080" }],
    ["an empty url", { url: "", site: "http://127.0.0.1:18080" }],
  ])("keeps the built addresses when the host gave %s", (_, fromHost) => {
    expect(serverAddresses(fromHost, built)).toBe(built);
  });
});

describe("the page's settings", () => {
  afterEach(() => {
    delete window.isDesktopHost;
    delete window.bilvaroServer;
    vi.resetModules();
  });

  async function settingsWith(globals: Partial<Window>) {
    Object.assign(window, globals);
    vi.resetModules();
    return import("./buildSettings");
  }

  it("follow the server the desktop host fixed before the page's scripts", async () => {
    const settings = await settingsWith({
      isDesktopHost: true,
      bilvaroServer: { url: "http://127.0.0.1:18080", site: "http://127.0.0.1:18080" },
    });
    expect(settings.API_ORIGIN).toBe("http://127.0.0.1:18080");
    expect(settings.AUTH_SERVICE_URL).toBe("http://127.0.0.1:18080/auth/v1");
    expect(settings.SITE_URL).toBe("http://127.0.0.1:18080");
  });

  it("ignore a server named outside the desktop host", async () => {
    const settings = await settingsWith({
      bilvaroServer: { url: "https://elsewhere.example", site: "https://elsewhere.example" },
    });
    expect(settings.API_ORIGIN).toBe("http://127.0.0.1:8080");
    expect(settings.AUTH_SERVICE_URL).toBe("http://127.0.0.1:8080/auth/v1");
    expect(settings.SITE_URL).toBe("http://127.0.0.1:8080");
  });
});
