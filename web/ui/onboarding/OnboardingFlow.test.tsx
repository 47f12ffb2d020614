import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ApiError } from "@/web/data/apiError";
import type { Household } from "@/web/data/records";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { OnboardingFlow } from "./OnboardingScreen";

const actions = {
  createHousehold: vi.fn<(input: { name: string; monthlyBudget?: number }) => Promise<Household>>(),
  joinHousehold: vi.fn<(code: string) => Promise<Household>>(),
};

vi.mock("@/web/ui/frame/frameSource", () => ({
  useActions: () => actions,
  // A 30-day month.
  now: () => new Date(2026, 5, 12, 10, 0, 0),
  isDemoSource: () => false,
}));
vi.mock("@/web/ui/frame/useIsWide", () => ({ useIsWide: vi.fn(() => true) }));

const household: Household = {
  id: "h-9",
  name: "둘의 집",
  currency: "KRW",
  inviteCode: "K7Q2M9XA",
  createdAt: "2026-06-12",
  monthlyBudget: 2_000_000,
  savingGoal: null,
  members: [],
};

function renderFlow(initialCode = "") {
  const onFinish = vi.fn();
  render(<OnboardingFlow initialCode={initialCode} onFinish={onFinish} />);
  return onFinish;
}

describe("onboarding: joining", () => {
  beforeEach(() => {
    vi.mocked(useIsWide).mockReturnValue(true);
    actions.joinHousehold.mockReset();
  });

  it.each([
    ["INVALID_INVITE_CODE", "없는 코드예요. 여덟 글자를 다시 확인해 주세요."],
    ["HOUSEHOLD_FULL", "이미 두 사람이 쓰고 있는 가계부예요."],
    ["ALREADY_IN_HOUSEHOLD", "이미 다른 가계부에 들어가 있어요."],
    ["NETWORK", "참여하지 못했어요. 다시 해 주세요."],
    ["HTTP_500", "참여하지 못했어요. 다시 해 주세요."],
  ])("a join refused with %s says %s, until the code is edited", async (code, message) => {
    const user = userEvent.setup();
    actions.joinHousehold.mockRejectedValue(new ApiError(400, code, "refused"));
    const onFinish = renderFlow("ABCD1234");
    const join = screen.getByRole("button", { name: "참여하기" });
    await user.click(join);
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toBe(message);
    expect(actions.joinHousehold).toHaveBeenCalledWith("ABCD1234");
    expect(onFinish).not.toHaveBeenCalled();
    expect(join.hasAttribute("disabled")).toBe(false);
    await user.click(screen.getByRole("textbox", { name: "8번째 글자" }));
    await user.keyboard("{Backspace}");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(join.hasAttribute("disabled")).toBe(true);
  });

  it("a handed-over code starts on the join form and a successful join finishes with the household", async () => {
    const user = userEvent.setup();
    actions.joinHousehold.mockResolvedValue(household);
    const onFinish = renderFlow("K7Q2M9XA");
    expect(screen.getByRole("textbox", { name: "1번째 글자" })).toHaveProperty("value", "K");
    await user.keyboard("{Enter}");
    await waitFor(() => expect(onFinish).toHaveBeenCalledWith(household));
    expect(actions.joinHousehold).toHaveBeenCalledTimes(1);
  });
});

describe("onboarding: creating", () => {
  beforeEach(() => {
    vi.mocked(useIsWide).mockReturnValue(true);
    actions.createHousehold.mockReset();
  });

  async function toBudgetStep(user: ReturnType<typeof userEvent.setup>) {
    await user.click(screen.getByRole("button", { name: "만들기" }));
    const name = screen.getByRole("textbox", { name: "가계부 이름" });
    expect((name as HTMLInputElement).value).toBe("우리집");
    await user.clear(name);
    expect(screen.getByRole("button", { name: /다음/ }).hasAttribute("disabled")).toBe(true);
    await user.type(name, "  둘의 집 ");
    await user.keyboard("{Enter}");
  }

  it("shows the daily allowance of a typed budget and creates with it", async () => {
    const user = userEvent.setup();
    actions.createHousehold.mockResolvedValue(household);
    const onFinish = renderFlow();
    await toBudgetStep(user);
    const amount = screen.getByRole("textbox", { name: "한 달 예산" });
    await user.type(amount, "2,000,000x");
    expect((amount as HTMLInputElement).value).toBe("2,000,000");
    expect(screen.getByText("하루 66,600원")).toBeTruthy();
    await user.keyboard("{Enter}");
    expect(actions.createHousehold).toHaveBeenCalledWith({
      name: "둘의 집",
      monthlyBudget: 2_000_000,
    });
    expect(await screen.findByRole("img", { name: "초대 코드 K7Q2M9XA" })).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: /시작하기/ }));
    await user.keyboard("{Enter}");
    expect(onFinish).toHaveBeenCalledWith(household);
  });

  it("'건너뛰기' after typing a budget still creates without one; a failure keeps everything for a retry", async () => {
    const user = userEvent.setup();
    actions.createHousehold.mockRejectedValueOnce(new ApiError(0, "NETWORK", "offline"));
    actions.createHousehold.mockResolvedValueOnce(household);
    renderFlow();
    await toBudgetStep(user);
    await user.type(screen.getByRole("textbox", { name: "한 달 예산" }), "1500000");
    await user.click(screen.getByRole("button", { name: "건너뛰기" }));
    expect(actions.createHousehold).toHaveBeenLastCalledWith({ name: "둘의 집" });
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toBe("가계부를 만들지 못했어요. 다시 해 주세요.");
    expect(screen.getByRole("heading", { name: "한 달 예산을 정해요" })).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "건너뛰기" }));
    expect(await screen.findByRole("img", { name: "초대 코드 K7Q2M9XA" })).toBeTruthy();
    expect(actions.createHousehold).toHaveBeenCalledTimes(2);
  });

  it("narrow: the name step opens the budget sheet, whose amount creates the household", async () => {
    vi.mocked(useIsWide).mockReturnValue(false);
    const user = userEvent.setup();
    actions.createHousehold.mockResolvedValue(household);
    renderFlow();
    await user.click(screen.getByRole("button", { name: "다음" }));
    const sheet = await screen.findByRole("dialog", { name: "한 달 예산" });
    expect(sheet).toBeTruthy();
    for (const key of ["2", "0", "0", "0", "0", "0", "0"]) {
      await user.click(screen.getByRole("button", { name: key }));
    }
    expect(screen.getByText("하루 66,600원")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "저장" }));
    expect(actions.createHousehold).toHaveBeenCalledWith({
      name: "우리집",
      monthlyBudget: 2_000_000,
    });
    expect(await screen.findByRole("img", { name: "초대 코드 K7Q2M9XA" })).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByText("200만")).toBeTruthy();
  });
});
