import { fakeBackend, ok } from "../live/testing/fakeBackend";
import { finishSignIn } from "./finishSignIn";

const client = vi.hoisted(() => ({
  session: null as { access_token: string } | null,
  getSession: async () => ({ data: { session: client.session }, error: null }),
}));
vi.mock("./authClient", () => ({ authClient: () => client }));

const account = (household: object | null) => ({
  me: { id: "u1", email: "u1@example.com", name: "", locale: "ko", timezone: "Asia/Seoul" },
  household,
  notificationPrefs: { partner: true, fixed: true, budget: true, briefing: true },
});

afterEach(() => {
  client.session = null;
  sessionStorage.clear();
  vi.unstubAllGlobals();
});

describe("finishSignIn", () => {
  it("fails without a session and asks nothing", async () => {
    const backend = fakeBackend();
    const navigate = vi.fn();
    await expect(finishSignIn(navigate)).rejects.toThrow("No session after sign-in");
    expect(backend.requests).toEqual([]);
    expect(navigate).not.toHaveBeenCalled();
  });

  it.each([
    ["onboarding for an account without a household", null, "/onboarding"],
    ["the remembered page for an account with one", { id: "h1", name: "우리집" }, "/app/ledger"],
  ])("goes to %s", async (_case, household, expected) => {
    client.session = { access_token: "tok-7" };
    sessionStorage.setItem("bv:next", "/app/ledger");
    const backend = fakeBackend({ "GET /me": ok(account(household)) });
    const navigate = vi.fn();
    await finishSignIn(navigate);
    expect(navigate).toHaveBeenCalledWith(expected);
    expect(backend.sent("GET", "/me")[0]?.headers.Authorization).toBe("Bearer tok-7");
  });
});
