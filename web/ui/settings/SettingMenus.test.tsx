import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { CurrencyMenu } from "./SettingMenus";

describe("CurrencyMenu", () => {
  it("asks before another currency, and asks nothing for the current one", async () => {
    const setCurrency = vi.fn(async () => {});
    const user = userEvent.setup();
    render(
      <CurrencyMenu
        current="KRW"
        setCurrency={setCurrency}
        trigger={(menu, value) => (
          <button type="button" ref={menu.ref} {...menu.props} onClick={menu.toggle}>
            통화 {value}
          </button>
        )}
      />,
    );
    const row = screen.getByRole("button", { name: "통화 KRW" });
    await user.click(row);
    await user.click(screen.getByRole("menuitemradio", { name: "KRW" }));
    expect(screen.queryByRole("dialog")).toBeNull();

    await user.click(row);
    await user.click(screen.getByRole("menuitemradio", { name: "USD" }));
    const ask = screen.getByRole("dialog", {
      name: "통화를 USD로 바꿀까요? 금액이 모두 다시 계산돼요.",
    });
    await user.click(screen.getByRole("button", { name: "바꾸기" }));
    expect(setCurrency).toHaveBeenCalledWith("USD");
    expect(ask.isConnected).toBe(false);
  });
});
