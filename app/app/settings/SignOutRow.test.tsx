import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ToastRegion } from "@/web/ui/frame/ToastRegion";
import { SignOutRow } from "./SignOutRow";

const signOut = vi.fn();
vi.mock("@/web/data/source", () => ({ useActions: () => ({ signOut }) }));

describe("SignOutRow", () => {
  it("asks first, and on failure says so and keeps the question open", async () => {
    signOut.mockRejectedValueOnce(new Error("offline"));
    const user = userEvent.setup();
    render(
      <>
        <SignOutRow />
        <ToastRegion />
      </>,
    );
    await user.click(screen.getByRole("button", { name: "로그아웃" }));
    const dialog = screen.getByRole("dialog", { name: "로그아웃할까요?" });
    expect(signOut).not.toHaveBeenCalled();

    await user.click(screen.getAllByRole("button", { name: "로그아웃" }).at(-1) as HTMLElement);
    expect(signOut).toHaveBeenCalledTimes(1);
    expect(await screen.findByText("로그아웃하지 못했어요")).toBeTruthy();
    expect(dialog.isConnected).toBe(true);
  });
});
