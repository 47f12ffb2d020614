import type { Session } from "@supabase/auth-js";
import { render, screen } from "@testing-library/react";
import { AuthContext, type AuthState, SIGNED_OUT } from "@/web/data/auth/authState";
import { AuthGuard } from "./AuthGuard";
import { replacePage } from "./navigation";

vi.mock("./navigation", () => ({
  replacePage: vi.fn(),
  currentPathAndQuery: () => `${window.location.pathname}${window.location.search}`,
}));

const session = { access_token: "token" } as Session;
const household = { id: "h-1", name: "우리집" };

function renderGuard(state: Partial<AuthState>) {
  return render(
    <AuthContext.Provider value={{ ...SIGNED_OUT, ...state }}>
      <AuthGuard>
        <p>the app</p>
      </AuthGuard>
    </AuthContext.Provider>,
  );
}

describe("AuthGuard", () => {
  beforeEach(() => {
    vi.mocked(replacePage).mockClear();
    window.history.replaceState(null, "", "/app/reports?x=1&m=2026-05");
  });

  it("shows the splash while the session loads, and goes nowhere", () => {
    renderGuard({ loading: true });
    expect(screen.getByRole("status", { name: "불러오는 중" })).toBeTruthy();
    expect(screen.queryByText("the app")).toBeNull();
    expect(replacePage).not.toHaveBeenCalled();
  });

  it("offers a retry when the account failed to load, without a redirect", () => {
    const retry = vi.fn();
    renderGuard({ session, error: true, retry });
    expect(screen.getByRole("alert").textContent).toContain("불러오지 못했어요");
    screen.getByRole("button", { name: "다시 하기" }).click();
    expect(retry).toHaveBeenCalledTimes(1);
    expect(replacePage).not.toHaveBeenCalled();
  });

  it("sends a signed-out visitor to sign-in with the path and query to come back to", () => {
    renderGuard({});
    expect(replacePage).toHaveBeenCalledWith(
      `/login?next=${encodeURIComponent("/app/reports?x=1&m=2026-05")}`,
    );
    expect(screen.queryByText("the app")).toBeNull();
  });

  it.each([
    ["no household", { session, household: null }],
    ["onboarding required", { session, household, onboardingRequired: true }],
  ])("sends a signed-in person with %s to onboarding", (_, state) => {
    renderGuard(state);
    expect(replacePage).toHaveBeenCalledWith("/onboarding");
    expect(screen.queryByText("the app")).toBeNull();
  });

  it("shows the children with a session and a household, and re-evaluates on sign-out", () => {
    const { rerender } = renderGuard({ session, household });
    expect(screen.getByText("the app")).toBeTruthy();
    expect(replacePage).not.toHaveBeenCalled();
    rerender(
      <AuthContext.Provider value={SIGNED_OUT}>
        <AuthGuard>
          <p>the app</p>
        </AuthGuard>
      </AuthContext.Provider>,
    );
    expect(screen.queryByText("the app")).toBeNull();
    expect(replacePage).toHaveBeenCalledTimes(1);
  });
});
