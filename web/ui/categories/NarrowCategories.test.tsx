import { render, screen, within } from "@testing-library/react";
import type { Category, Entry } from "@/web/data/records";
import { buildCategoryView } from "./categoryView";
import { NarrowCategories } from "./NarrowCategories";

vi.mock("@/web/data/source", () => ({ useActions: () => ({}) }));
vi.mock("next/link", () => ({
  default: ({ href, children, ...rest }: { href: string; children: unknown }) => (
    <a href={href} {...rest}>
      {children as never}
    </a>
  ),
}));

const household = {
  id: "h",
  name: "우리집",
  currency: "KRW",
  inviteCode: "ABCDEFGH",
  createdAt: "2026-04-05",
  monthlyBudget: 2_000_000,
  savingGoal: null,
  members: [],
};

const category = (id: string, name: string, budget: number | null, order: number): Category => ({
  id,
  name,
  icon: "tag",
  kind: "expense",
  budget,
  order,
});

const spent = (categoryId: string, amount: number) =>
  ({ id: `e-${categoryId}`, kind: "expense", amount, categoryId, date: "2026-11-02" }) as Entry;

describe("NarrowCategories rows", () => {
  it("are named in words by the category, its spending and its budget", () => {
    const view = buildCategoryView(
      household,
      [
        category("food", "식비", 100_000, 0),
        category("cafe", "카페/간식", null, 1),
        category("gift", "선물", 0, 2),
      ],
      [spent("food", 120_000), spent("gift", 5_000)],
    );
    render(<NarrowCategories view={view} placeholder={null} />);
    const list = within(screen.getByRole("list", { name: "카테고리" }));
    // Named by those words alone (content, not aria-label, so that the figures the row
    // draws need not appear in its name), in the list's order.
    const rows = list.getAllByRole("button");
    expect(rows).toEqual([
      list.getByRole("button", { name: "식비, 쓴 돈 120,000원, 예산 100,000원" }),
      list.getByRole("button", { name: "카페/간식, 쓴 돈 0원, 예산 없음" }),
      list.getByRole("button", { name: "선물, 쓴 돈 5,000원, 예산 0원" }),
    ]);
    expect(rows[0]?.hasAttribute("aria-label")).toBe(false);
  });
});
