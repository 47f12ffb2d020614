import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ToastRegion } from "@/web/ui/frame/ToastRegion";
import { SignOutDialog } from "./SignOutDialog";
import { useSettingsActions } from "./useSettingsActions";

const signOut = vi.fn();
vi.mock("@/web/data/source", () => ({
  useActions: () => ({ signOut }),
  useHousehold: () => ({ data: undefined }),
}));

function Asked({ onClose }: { onClose: () => void }) {
  return <SignOutDialog actions={useSettingsActions()} onClose={onClose} />;
}

describe("SignOutDialog", () => {
  it("on failure says so and keeps the question open", async () => {
    signOut.mockRejectedValueOnce(new Error("offline"));
    const onClose = vi.fn();
    const user = userEvent.setup();
    render(
      <>
        <Asked onClose={onClose} />
        <ToastRegion />
      </>,
    );
    const dialog = screen.getByRole("dialog", { name: "로그아웃할까요?" });
    await user.click(screen.getByRole("button", { name: "로그아웃" }));
    expect(signOut).toHaveBeenCalledTimes(1);
    expect(await screen.findByText("로그아웃하지 못했어요")).toBeTruthy();
    expect(dialog.isConnected).toBe(true);
    expect(onClose).not.toHaveBeenCalled();
  });
});
