import type { Session } from "@supabase/auth-js";
import { render, screen } from "@testing-library/react";
import { AuthContext, type AuthState, SIGNED_OUT } from "@/web/data/auth/authState";
import { replacePage } from "@/web/ui/frame/navigation";
import { InvitePage } from "./InvitePage";
import { INVITE_CODE_STORAGE_KEY } from "./inviteCode";
import { OnboardingScreen } from "./OnboardingScreen";

vi.mock("@/web/ui/frame/navigation", () => ({ replacePage: vi.fn() }));
vi.mock("@/web/ui/frame/frameSource", () => ({
  useActions: () => ({}),
  now: () => new Date(2026, 5, 12),
  isDemoSource: () => false,
}));
vi.mock("@/web/ui/frame/useIsWide", () => ({ useIsWide: () => true }));

const session = { access_token: "token" } as Session;

function renderScreen(state: Partial<AuthState>) {
  return render(
    <AuthContext.Provider value={{ ...SIGNED_OUT, ...state }}>
      <OnboardingScreen />
    </AuthContext.Provider>,
  );
}

describe("invite link hand-over", () => {
  beforeEach(() => {
    vi.mocked(replacePage).mockClear();
    sessionStorage.clear();
  });

  it.each([
    ["/invite/k7q2-m9xa", "K7Q2M9XA", true],
    ["/invite/K7Q2M9X", "", false],
    ["/invite/K7Q2M9XAB", "", false],
  ])("%s starts the onboarding with %j", (path, expected, onJoin) => {
    window.history.replaceState(null, "", path);
    render(<InvitePage />);
    expect(replacePage).toHaveBeenCalledWith("/login");
    window.history.replaceState(null, "", "/onboarding");
    renderScreen({ session });
    expect(sessionStorage.getItem(INVITE_CODE_STORAGE_KEY)).toBeNull();
    const first = screen.getByRole("textbox", { name: "1번째 글자" }) as HTMLInputElement;
    const cells = screen.getAllByRole("textbox").map((cell) => (cell as HTMLInputElement).value);
    expect(cells.join("")).toBe(expected);
    // On "join" the cells take the focus; on "choose" nothing is focused yet.
    expect(document.activeElement === first).toBe(onJoin);
  });
});

describe("onboarding start", () => {
  beforeEach(() => {
    vi.mocked(replacePage).mockClear();
    window.history.replaceState(null, "", "/onboarding");
  });

  it("sends a signed-out visitor to sign-in", () => {
    renderScreen({});
    expect(replacePage).toHaveBeenCalledWith("/login");
    expect(screen.getByRole("status", { name: "불러오는 중" })).toBeTruthy();
  });

  it("sends a person who already has a household on to the return path", () => {
    window.history.replaceState(null, "", "/onboarding?next=%2Fapp%2Freports");
    renderScreen({ session, household: { id: "h-1", name: "우리집" } });
    expect(replacePage).toHaveBeenCalledWith("/app/reports");
  });

  it("offers a retry when the account failed to load, and stays", () => {
    renderScreen({ session, error: true });
    expect(screen.getByRole("button", { name: "다시 하기" })).toBeTruthy();
    expect(replacePage).not.toHaveBeenCalled();
  });

  it("shows the chooser to a signed-in person without a household", () => {
    renderScreen({ session, onboardingRequired: true });
    expect(screen.getByRole("heading", { name: "어떻게 시작할까요?" })).toBeTruthy();
    expect(replacePage).not.toHaveBeenCalled();
  });
});
