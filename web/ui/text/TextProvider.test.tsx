import { act, render, screen } from "@testing-library/react";
import { currentLocale, setLocale } from "./localeStore";
import { TextProvider } from "./TextProvider";
import { useTextAccessor } from "./useTextAccessor";

function SaveButton() {
  const { t } = useTextAccessor();
  return <button type="button">{t("저장")}</button>;
}

async function settle() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve();
  });
}

describe("TextProvider", () => {
  it("applies the stored language at start, re-renders views and translates the title", async () => {
    const fetchSpy = vi.fn(async () =>
      Response.json({ 저장: "Save", 설정: "Settings", 콩지: "BilVaro" }),
    );
    vi.stubGlobal("fetch", fetchSpy);
    localStorage.setItem("bv:locale", "en");
    document.title = "설정 · 콩지";

    render(
      <TextProvider>
        <SaveButton />
      </TextProvider>,
    );
    await settle();

    expect(currentLocale()).toBe("en");
    expect(document.documentElement.lang).toBe("en");
    expect(screen.getByRole("button", { name: "Save" })).toBeTruthy();
    expect(document.title).toBe("Settings · BilVaro");
    expect(fetchSpy).toHaveBeenCalledTimes(1);
    expect(fetchSpy).toHaveBeenCalledWith("/locales/en.json");

    await act(async () => setLocale("ko"));
    await settle();
    expect(screen.getByRole("button", { name: "저장" })).toBeTruthy();
    expect(document.title).toBe("설정 · 콩지");
    expect(localStorage.getItem("bv:locale")).toBe("ko");
    vi.unstubAllGlobals();
  });
});
