import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { AUTH_STORAGE_KEY } from "@/web/data/auth/storedSession";
import { SignInScreen } from "./SignInScreen";

/** The authentication client's e-mail operations, scripted per test. */
const auth = vi.hoisted(() => ({
  getSession: vi.fn(async () => ({ data: { session: null }, error: null })),
  signInWithPassword: vi.fn(),
  signUp: vi.fn(),
}));
vi.mock("@/web/data/auth/authClient", () => ({ authClient: () => auth }));
// A build without Google sign-in (the Google flows have their own file, with a client id).
vi.mock("@/web/data/buildSettings", async (original) => ({
  ...(await original<typeof import("@/web/data/buildSettings")>()),
  GOOGLE_CLIENT_ID: "",
}));

const refusal = (status: number) => ({ data: { session: null, user: null }, error: { status } });
const session = { access_token: "tok", user: { id: "u1" } };

let replaced: string[];

beforeEach(() => {
  replaced = [];
  vi.spyOn(window.location, "replace").mockImplementation((url) => {
    replaced.push(String(url));
  });
  window.history.replaceState(null, "", "/login?next=%2Fapp%2Freports%3Fx%3D1");
});

afterEach(() => {
  sessionStorage.clear();
  localStorage.clear();
  vi.clearAllMocks();
});

async function openEmailForm() {
  const user = userEvent.setup();
  render(<SignInScreen />);
  await user.click(screen.getByRole("button", { name: "이메일로 계속하기" }));
  return user;
}

async function submit(email: string, password: string) {
  const user = await openEmailForm();
  if (email) await user.type(screen.getByLabelText("이메일"), email);
  if (password) await user.type(screen.getByLabelText("비밀번호"), password);
  await user.click(screen.getByRole("button", { name: "이메일로 계속하기" }));
  return user;
}

describe("e-mail sign-in", () => {
  it("opens and focuses the fields on the first press without sending anything", async () => {
    await openEmailForm();
    expect(document.activeElement).toBe(screen.getByLabelText("이메일"));
    expect(screen.getByPlaceholderText("비밀번호")).toBeTruthy();
    expect(auth.signInWithPassword).not.toHaveBeenCalled();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it.each([
    ["no password", "a@example.com", ""],
    ["a blank e-mail", "   ", "secret1"],
  ])("asks for both fields with %s", async (_case, email, password) => {
    await submit(email, password);
    expect(screen.getByRole("alert").textContent).toBe("이메일과 비밀번호를 모두 입력해 주세요.");
    expect(auth.signInWithPassword).not.toHaveBeenCalled();
  });

  it("signs in with the trimmed e-mail and returns to the remembered page", async () => {
    auth.signInWithPassword.mockResolvedValue({ data: { session }, error: null });
    await submit("  a@example.com ", "secret1");
    await waitFor(() => expect(replaced).toEqual(["/app/reports?x=1"]));
    expect(auth.signInWithPassword).toHaveBeenCalledWith({
      email: "a@example.com",
      password: "secret1",
    });
  });

  it("offers sign-up after a refusal with status 400", async () => {
    auth.signInWithPassword.mockResolvedValue(refusal(400));
    await submit("a@example.com", "wrong-pw");
    expect((await screen.findByRole("alert")).textContent).toBe(
      "이메일이나 비밀번호를 확인해 주세요.",
    );
    const signUp = screen.getByRole("button", { name: "처음이신가요? 이 이메일로 계정 만들기" });
    expect((signUp as HTMLButtonElement).disabled).toBe(false);
    expect(replaced).toEqual([]);
  });

  it.each([
    ["a refusal with another status", () => Promise.resolve(refusal(429))],
    ["a network failure", () => Promise.reject(new TypeError("offline"))],
  ])("reports %s without offering sign-up", async (_case, answer) => {
    auth.signInWithPassword.mockImplementation(answer);
    await submit("a@example.com", "secret1");
    expect((await screen.findByRole("alert")).textContent).toBe(
      "로그인하지 못했어요. 잠시 후 다시 시도해 주세요.",
    );
    expect(screen.queryByRole("button", { name: /계정 만들기/ })).toBeNull();
  });
});

describe("e-mail sign-up", () => {
  async function refusedThenSignUp(password: string) {
    auth.signInWithPassword.mockResolvedValue(refusal(400));
    const user = await submit("new@example.com", password);
    await user.click(
      await screen.findByRole("button", { name: "처음이신가요? 이 이메일로 계정 만들기" }),
    );
  }

  it("refuses a password shorter than 6 characters", async () => {
    await refusedThenSignUp("12345");
    expect((await screen.findByRole("alert")).textContent).toBe("비밀번호는 6자 이상이어야 해요.");
    expect(auth.signUp).not.toHaveBeenCalled();
  });

  it("asks to confirm by mail when the answer holds no session", async () => {
    auth.signUp.mockResolvedValue({ data: { session: null, user: { id: "u2" } }, error: null });
    await refusedThenSignUp("123456");
    expect((await screen.findByRole("status")).textContent).toBe(
      "계정을 만들었어요. 받은 편지함에서 인증 메일을 확인해 주세요.",
    );
    expect(auth.signUp).toHaveBeenCalledWith({
      email: "new@example.com",
      password: "123456",
      options: { emailRedirectTo: `${window.location.origin}/auth/callback` },
    });
    expect(screen.queryByRole("button", { name: /계정 만들기/ })).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("goes on at once when the answer holds a session", async () => {
    auth.signUp.mockResolvedValue({ data: { session, user: session.user }, error: null });
    await refusedThenSignUp("123456");
    await waitFor(() => expect(replaced).toEqual(["/app/reports?x=1"]));
  });

  it("reports a failed sign-up", async () => {
    auth.signUp.mockResolvedValue(refusal(422));
    await refusedThenSignUp("123456");
    expect((await screen.findByRole("alert")).textContent).toBe(
      "계정을 만들지 못했어요. 잠시 후 다시 시도해 주세요.",
    );
  });
});

describe("sign-in screen", () => {
  it("offers no Google button in a build without a Google client id", () => {
    render(<SignInScreen />);
    expect(screen.getByRole("button", { name: "이메일로 계속하기" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Google로 계속하기" })).toBeNull();
  });

  it("starts with Google's message after a failed Google sign-in", () => {
    render(<SignInScreen error="oauth" />);
    expect(screen.getByRole("alert").textContent).toBe(
      "Google 로그인을 마치지 못했어요. 다시 시도해 주세요.",
    );
  });

  it.each([
    ["with input put away", true, "로그인이 풀렸어요. 다시 로그인하면 쓰던 기록이 그대로 열려요."],
    ["with nothing put away", false, "로그인이 풀렸어요. 다시 로그인해 주세요."],
  ])("says why after the session ended, %s", (_case, draft, text) => {
    if (draft) sessionStorage.setItem("bv:quick-add-draft", JSON.stringify({ userId: "u1" }));
    render(<SignInScreen error="session" />);
    expect(screen.getByRole("status").textContent).toBe(text);
  });

  it("goes straight on when a session already exists, unless a sign-in is pending", async () => {
    auth.getSession.mockResolvedValue({ data: { session }, error: null } as never);
    // Nothing stored in this browser: no session to look for.
    render(<SignInScreen />).unmount();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(auth.getSession).not.toHaveBeenCalled();
    localStorage.setItem(AUTH_STORAGE_KEY, "{}");
    const { unmount } = render(<SignInScreen pending />);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(replaced).toEqual([]);
    for (const button of screen.getAllByRole("button")) {
      expect((button as HTMLButtonElement).disabled).toBe(true);
    }
    unmount();
    render(<SignInScreen />);
    await waitFor(() => expect(replaced).toEqual(["/app/reports?x=1"]));
  });
});
