import { render, screen } from "@testing-library/react";
import { DisplayContext } from "@/web/ui/money/DisplayContext";
import { DEFAULT_DISPLAY_CONTEXT } from "@/web/ui/money/displayContextValue";
import { OwnerBadge, type OwnerBadgeProps } from "./OwnerBadge";

const ALONE = DEFAULT_DISPLAY_CONTEXT;
const WITH_SAM = { ...DEFAULT_DISPLAY_CONTEXT, partnerName: "sam", partnerInitial: "S" };

function renderBadge(props: OwnerBadgeProps, context = ALONE) {
  render(
    <DisplayContext value={context}>
      <OwnerBadge {...props} />
    </DisplayContext>,
  );
}

describe("OwnerBadge", () => {
  it.each([
    ["me", ALONE, "나", ["나"]],
    ["partner", ALONE, "파트너", ["·"]],
    ["partner", WITH_SAM, "sam", ["S"]],
    ["both", WITH_SAM, "공동", ["나", "S"]],
    ["both", ALONE, "공동", ["나", "·"]],
  ] as const)(
    "for %s shows the initials and is named and titled by the owner label",
    (who, context, label, initials) => {
      renderBadge({ who }, context);
      const badge = screen.getByRole("img", { name: label });
      expect(badge.getAttribute("title")).toBe(label);
      expect([...badge.children].map((circle) => circle.textContent)).toEqual(initials);
    },
  );

  it("sizes each circle and its letter, and overlaps the partner's circle by 7 pixels", () => {
    renderBadge({ who: "both", size: 25 }, WITH_SAM);
    const [mine, partners] = [
      ...screen.getByRole("img", { name: "공동" }).children,
    ] as HTMLElement[];
    expect(mine?.style.width).toBe("25px");
    expect(mine?.style.fontSize).toBe("13px");
    expect(partners?.style.marginLeft).toBe("-7px");
  });

  it.each([
    [{ who: "me", slot: true }, "37px"],
    [{ who: "both", slot: true }, "37px"],
    [{ who: "me", slot: false }, ""],
  ] as const)("with %j takes the width %j", (props, width) => {
    renderBadge(props, WITH_SAM);
    expect(screen.getByRole("img").style.width).toBe(width);
  });
});
