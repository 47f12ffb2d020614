import { finishGoogleSignIn } from "./finishGoogle";
import { savePendingGoogle } from "./pending";
import { type GoogleResult, listenGoogleResult } from "./result";

const outside = vi.hoisted(() => ({
  desktop: false,
  signIn: vi.fn(async (_token: string, _nonce: string) => {}),
  finish: vi.fn(async (navigate: (path: string) => void) => navigate("/app")),
}));
vi.mock("../environment", () => ({ isDesktop: () => outside.desktop }));
vi.mock("./idToken", () => ({ signInWithGoogleIdToken: outside.signIn }));
vi.mock("../finishSignIn", () => ({ finishSignIn: outside.finish }));

const STATE = "5".repeat(32);
const NONCE = "6".repeat(64);

function arrive(fragment: string) {
  window.history.replaceState(null, "", `/auth/google#${fragment}`);
}

/** Runs the page's finish and collects where it went and what it broadcast. */
async function finish() {
  const navigate = vi.fn();
  const results: GoogleResult[] = [];
  const stop = listenGoogleResult((result) => results.push(result));
  await finishGoogleSignIn(navigate);
  await new Promise((resolve) => setTimeout(resolve, 10));
  stop();
  return { navigate, results };
}

beforeEach(() => {
  vi.spyOn(window, "close").mockImplementation(() => {});
});

afterEach(() => {
  vi.clearAllMocks();
  Object.defineProperty(window, "closed", { value: false, configurable: true });
  outside.desktop = false;
  localStorage.clear();
  window.history.replaceState(null, "", "/");
});

describe("finishGoogleSignIn", () => {
  it("removes the answer from the address and signs in with the stored raw nonce", async () => {
    savePendingGoogle(STATE, NONCE, "redirect");
    arrive(`id_token=tok.en.sig&state=${STATE}`);
    const { navigate, results } = await finish();
    expect(window.location.hash).toBe("");
    expect(outside.signIn).toHaveBeenCalledWith("tok.en.sig", NONCE);
    expect(navigate.mock.calls).toEqual([["/app"]]);
    expect(results).toEqual([]);
  });

  it.each([
    ["a redirect's refusal", "/login", "redirect", false, `error=access_denied&state=${STATE}`],
    ["a desktop answer without a state", "/login?error=oauth", "popup", true, "id_token=t"],
    ["a desktop refusal", "/login", "popup", true, `error=access_denied&state=${STATE}`],
  ])("finishes %s on %s", async (_case, expected, mode, desktop, fragment) => {
    outside.desktop = desktop;
    savePendingGoogle(STATE, NONCE, mode as "popup" | "redirect");
    arrive(fragment);
    const { navigate, results } = await finish();
    expect(navigate.mock.calls).toEqual([[expected]]);
    expect(results).toEqual([]);
  });

  it("treats an answer for another attempt as a failed pop-up, keeping that attempt", async () => {
    savePendingGoogle(STATE, NONCE, "redirect");
    arrive(`id_token=t&state=${"7".repeat(32)}`);
    const { navigate, results } = await finish();
    expect(outside.signIn).not.toHaveBeenCalled();
    expect(results).toEqual([{ state: "7".repeat(32), ok: false, cancelled: false }]);
    expect(navigate.mock.calls).toEqual([["/login?error=oauth"]]);
    expect(JSON.parse(localStorage.getItem("bv:google-pending") ?? "{}").state).toBe(STATE);
  });

  it("reports a pop-up's success to its opener and closes", async () => {
    savePendingGoogle(STATE, NONCE, "popup");
    arrive(`id_token=t&state=${STATE}`);
    Object.defineProperty(window, "closed", { value: true, configurable: true });
    const { navigate, results } = await finish();
    expect(results).toEqual([{ state: STATE, ok: true, cancelled: false }]);
    expect(window.close).toHaveBeenCalled();
    expect(navigate).not.toHaveBeenCalled();
  });

  it("marks a refused pop-up as cancelled, and finishes itself when it stays open", async () => {
    savePendingGoogle(STATE, NONCE, "popup");
    arrive(`error=access_denied&state=${STATE}`);
    const { navigate, results } = await finish();
    expect(results).toEqual([{ state: STATE, ok: false, cancelled: true }]);
    expect(navigate.mock.calls).toEqual([["/login"]]);
    expect(outside.signIn).not.toHaveBeenCalled();
  });

  it("does not use a pending record older than ten minutes", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    savePendingGoogle(STATE, NONCE, "redirect");
    vi.setSystemTime(Date.now() + 11 * 60_000);
    arrive(`id_token=t&state=${STATE}`);
    const { navigate } = await finish();
    vi.useRealTimers();
    expect(outside.signIn).not.toHaveBeenCalled();
    expect(navigate.mock.calls).toEqual([["/login?error=oauth"]]);
    expect(localStorage.getItem("bv:google-pending")).toBeNull();
  });

  it("goes to the failure page when the service refuses the token", async () => {
    outside.signIn.mockRejectedValueOnce(new Error("invalid_id_token"));
    savePendingGoogle(STATE, NONCE, "redirect");
    arrive(`id_token=t&state=${STATE}`);
    const { navigate } = await finish();
    expect(navigate.mock.calls).toEqual([["/login?error=oauth"]]);
    expect(outside.finish).not.toHaveBeenCalled();
  });
});
