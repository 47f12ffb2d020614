import { ApiError } from "@/web/data/apiError";
import { refusalReason, reportSaveFailure } from "./saveFailure";

const t = (key: string, params?: Record<string, string | number>) =>
  key.replace(/\{(\w+)\}/g, (_all, name: string) => String(params?.[name] ?? ""));
const refused = (message: string) => new ApiError(400, "VALIDATION_FAILED", message);

describe("refusalReason", () => {
  it.each([
    ["name must be at most 100 characters", "이름은 100자까지 쓸 수 있어요"],
    ["memo must be at most 500 characters", "메모는 500자까지 쓸 수 있어요"],
    ["amount must be at most 9999999999", "금액은 9,999,999,999까지 적을 수 있어요"],
    [
      "unknown field x, categoryId names no category of this household",
      "고른 카테고리가 지워졌어요",
    ],
    ["ownerId names no member of this household", "고른 사람이 가계부에 없어요"],
    [
      "date must be a real date written YYYY-MM-DD",
      "저장하지 못했어요: date must be a real date written YYYY-MM-DD",
    ],
  ])("%s reads %s", (message, reason) => {
    expect(refusalReason(refused(message), t)).toBe(reason);
  });
});

describe("reportSaveFailure", () => {
  it("offers a retry only when repeating can help", () => {
    const show = vi.fn();
    const retry = vi.fn();
    reportSaveFailure(refused("name must not be empty"), retry, t, show);
    reportSaveFailure(new ApiError(503, "HTTP_503", "busy"), retry, t, show);
    expect(show.mock.calls).toEqual([
      ["이름을 써 주세요", "error"],
      ["저장하지 못했어요", "error", { action: { label: "다시 하기", run: retry } }],
    ]);
  });
});
