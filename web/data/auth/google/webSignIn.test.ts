import { readPendingGoogle } from "./pending";
import { popupFeatures, startWebGoogleSignIn } from "./webSignIn";

vi.mock("../../buildSettings", async (original) => ({
  ...(await original<typeof import("../../buildSettings")>()),
  GOOGLE_CLIENT_ID: "client-1.apps.example",
  GOOGLE_AUTHORIZE_URL: "https://accounts.example/o/auth",
}));

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe("popupFeatures", () => {
  it.each([
    [
      "centred on a wide window",
      { screenX: 100, screenY: 50, outerWidth: 1280, outerHeight: 800 },
      500,
      130,
    ],
    [
      "rounded to whole pixels",
      { screenX: 0, screenY: 0, outerWidth: 1001, outerHeight: 901 },
      261,
      131,
    ],
    [
      "clamped near the top-left corner",
      { screenX: 10, screenY: 0, outerWidth: 390, outerHeight: 600 },
      0,
      0,
    ],
  ])("%s", (_case, frame, left, top) => {
    expect(popupFeatures(frame)).toBe(`popup=yes,width=480,height=640,left=${left},top=${top}`);
  });
});

describe("startWebGoogleSignIn", () => {
  it("sends the pop-up to Google with a fresh state and the hashed nonce", async () => {
    const popup = { location: { href: "" }, close: vi.fn() };
    const open = vi.spyOn(window, "open").mockReturnValue(popup as unknown as Window);
    const { state, mode } = await startWebGoogleSignIn();

    expect(open).toHaveBeenCalledWith("", "bv-google", expect.stringContaining("width=480"));
    expect(mode).toBe("popup");
    expect(state).toMatch(/^[0-9a-f]{32}$/);
    const url = new URL(popup.location.href);
    expect(url.origin + url.pathname).toBe("https://accounts.example/o/auth");
    expect(Object.fromEntries(url.searchParams)).toMatchObject({
      client_id: "client-1.apps.example",
      redirect_uri: `${window.location.origin}/auth/google`,
      response_type: "id_token",
      scope: "openid email profile",
      state,
      prompt: "select_account",
    });
    const pending = readPendingGoogle(state);
    expect(pending?.mode).toBe("popup");
    const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(pending?.nonce));
    const hashed = Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join(
      "",
    );
    expect(url.searchParams.get("nonce")).toBe(hashed);
    expect(pending?.nonce).toMatch(/^[0-9a-f]{64}$/);
  });

  it("closes the pop-up and fails when the attempt cannot be stored", async () => {
    const popup = { location: { href: "" }, close: vi.fn() };
    vi.spyOn(window, "open").mockReturnValue(popup as unknown as Window);
    vi.stubGlobal("localStorage", {
      setItem: () => {
        throw new Error("quota");
      },
    });
    await expect(startWebGoogleSignIn()).rejects.toThrow("quota");
    expect(popup.close).toHaveBeenCalled();
    expect(popup.location.href).toBe("");
  });
});
