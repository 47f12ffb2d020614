import { leaveHooks, setLeaveHooks } from "./leaveHooks";

describe("setLeaveHooks", () => {
  it("keeps the hooks it does not name, and its clean-up puts back only what it replaced", async () => {
    const defaults = leaveHooks();
    const closeSheetsForGood = () => {};
    const signOutOfAuthService = () => Promise.resolve();

    const removeFrame = setLeaveHooks({ closeSheetsForGood });
    const removeSession = setLeaveHooks({ signOutOfAuthService });
    expect(leaveHooks()).toMatchObject({
      closeSheetsForGood,
      signOutOfAuthService,
      replacePage: defaults.replacePage,
    });

    // Clean-ups may run in any order.
    removeFrame();
    expect(leaveHooks().closeSheetsForGood).toBe(defaults.closeSheetsForGood);
    expect(leaveHooks().signOutOfAuthService).toBe(signOutOfAuthService);
    removeSession();
    expect(leaveHooks()).toEqual(defaults);
  });

  it("by default ends no session and reads the desktop flag of the page", async () => {
    await expect(leaveHooks().signOutOfAuthService()).resolves.toBeUndefined();
    expect(leaveHooks().isDesktopHost()).toBe(false);
    vi.stubGlobal("isDesktopHost", true);
    expect(leaveHooks().isDesktopHost()).toBe(true);
    vi.unstubAllGlobals();
  });
});
