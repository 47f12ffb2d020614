import { act, fireEvent, render, screen } from "@testing-library/react";
import type { GoogleResult } from "@/web/data/auth/google/result";
import { SignInScreen } from "./SignInScreen";

/** The pop-up flow's edges: the start, the result channel and the finish. */
const google = vi.hoisted(() => ({
  listeners: new Set<(result: GoogleResult) => void>(),
  start: vi.fn(async () => ({ state: "s-mine", mode: "popup" as const })),
  finish: vi.fn(async (_navigate: (path: string) => void) => {}),
}));
vi.mock("@/web/data/buildSettings", async (original) => ({
  ...(await original<typeof import("@/web/data/buildSettings")>()),
  GOOGLE_CLIENT_ID: "client.apps.example",
}));
vi.mock("@/web/data/auth/authClient", () => ({
  authClient: () => ({ getSession: async () => ({ data: { session: null }, error: null }) }),
}));
// One Tap would load Google's script; this file is about the button's pop-up.
vi.mock("@/web/data/auth/google/oneTap", () => ({ promptOneTap: () => () => {} }));
vi.mock("@/web/data/auth/google/webSignIn", () => ({ startWebGoogleSignIn: google.start }));
vi.mock("@/web/data/auth/finishSignIn", () => ({ finishSignIn: google.finish }));
vi.mock("@/web/data/auth/google/result", () => ({
  listenGoogleResult(callback: (result: GoogleResult) => void) {
    google.listeners.add(callback);
    return () => google.listeners.delete(callback);
  },
}));

function deliver(result: GoogleResult) {
  act(() => {
    for (const listener of google.listeners) listener(result);
  });
}

const googleButton = () =>
  screen.getByRole("button", { name: "Google로 계속하기" }) as HTMLButtonElement;

async function startPopup() {
  render(<SignInScreen />);
  await act(async () => {
    fireEvent.click(googleButton());
  });
  expect(googleButton().disabled).toBe(true);
  expect(screen.getByTestId("google-spinner")).toBeTruthy();
}

afterEach(() => {
  google.listeners.clear();
  vi.clearAllMocks();
  vi.useRealTimers();
});

describe("Google pop-up on the sign-in screen", () => {
  it("ignores results of other pop-ups and reports a failure of its own", async () => {
    await startPopup();
    deliver({ state: "s-other", ok: true, cancelled: false });
    expect(googleButton().disabled).toBe(true);
    deliver({ state: "s-mine", ok: false, cancelled: false });
    expect(googleButton().disabled).toBe(false);
    expect(screen.getByRole("alert").textContent).toBe(
      "Google 로그인을 마치지 못했어요. 다시 시도해 주세요.",
    );
    expect(google.finish).not.toHaveBeenCalled();
  });

  it("stops quietly when the person cancelled", async () => {
    await startPopup();
    deliver({ state: "s-mine", ok: false, cancelled: true });
    expect(googleButton().disabled).toBe(false);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("finishes the sign-in for a successful result, once", async () => {
    await startPopup();
    deliver({ state: "s-mine", ok: true, cancelled: false });
    deliver({ state: "s-mine", ok: true, cancelled: false });
    expect(google.finish).toHaveBeenCalledTimes(1);
    expect(googleButton().disabled).toBe(true);
  });

  it("stops the spinner 1.5 s after the window regains the focus without an answer", async () => {
    await startPopup();
    vi.useFakeTimers();
    fireEvent.focus(window);
    act(() => vi.advanceTimersByTime(1000));
    fireEvent.focus(window);
    act(() => vi.advanceTimersByTime(1000));
    expect(googleButton().disabled).toBe(true);
    act(() => vi.advanceTimersByTime(500));
    expect(googleButton().disabled).toBe(false);
    expect(screen.queryByRole("alert")).toBeNull();
    deliver({ state: "s-mine", ok: true, cancelled: false });
    expect(google.finish).not.toHaveBeenCalled();
  });

  it("shows the start failure message when no pop-up or redirect could start", async () => {
    google.start.mockRejectedValueOnce(new Error("storage"));
    render(<SignInScreen />);
    await act(async () => {
      fireEvent.click(googleButton());
    });
    expect(googleButton().disabled).toBe(false);
    expect(screen.getByRole("alert").textContent).toBe(
      "Google 로그인을 시작하지 못했어요. 잠시 후 다시 시도해 주세요.",
    );
  });
});
