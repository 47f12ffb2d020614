import { copyText, shareText } from "./copyShare";

const t = (key: string) => key;

function stubNavigator(share: unknown, writeText: (text: string) => Promise<void>) {
  vi.stubGlobal("navigator", { ...navigator, share, clipboard: { writeText } });
}

describe("copy and share", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("copies with a success toast, or says it couldn't", async () => {
    const showToast = vi.fn();
    const writeText = vi.fn(async () => {});
    stubNavigator(undefined, writeText);
    await copyText("K7Q2M9XA", showToast, t);
    expect(writeText).toHaveBeenCalledWith("K7Q2M9XA");
    expect(showToast).toHaveBeenLastCalledWith("복사했어요", "success");
    stubNavigator(undefined, async () => {
      throw new Error("denied");
    });
    await copyText("K7Q2M9XA", showToast, t);
    expect(showToast).toHaveBeenLastCalledWith("복사하지 못했어요", "error");
  });

  it.each([
    ["no share sheet", undefined, true],
    ["a failing share sheet", async () => Promise.reject(new Error("blocked")), true],
    [
      "a cancelled share sheet",
      async () => Promise.reject(new DOMException("cancelled", "AbortError")),
      false,
    ],
    ["a working share sheet", async () => {}, false],
  ])("with %s the bare code is copied: %s", async (_, share, copies) => {
    const showToast = vi.fn();
    const writeText = vi.fn(async () => {});
    stubNavigator(share, writeText);
    await shareText("K7Q2M9XA", "초대 코드: K7Q2M9XA", showToast, t);
    expect(writeText.mock.calls).toEqual(copies ? [["K7Q2M9XA"]] : []);
  });
});
