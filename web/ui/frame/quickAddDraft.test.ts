import { announceSessionLost } from "@/web/data/auth/sessionLoss";
import type { EntryValues } from "@/web/ui/quickadd/quickAddRules";
import { keepQuickAddDraft, takeQuickAddDraft } from "./quickAddDraft";
import { hasQuickAddDraft } from "./quickAddDraftKey";

const typed: EntryValues = {
  kind: "expense",
  amount: 12000,
  currency: "KRW",
  categoryId: null,
  who: "me",
  date: "2026-12-13",
  name: "점심",
};

afterEach(() => sessionStorage.clear());

describe("the quick-add draft a lost session leaves", () => {
  it("is put away when the session ends and given back once, to the same person", () => {
    const stop = keepQuickAddDraft("e7", () => typed);
    announceSessionLost("u1");
    stop();
    expect(hasQuickAddDraft()).toBe(true);
    expect(takeQuickAddDraft("u1")).toEqual({ editId: "e7", values: typed });
    expect(takeQuickAddDraft("u1")).toBeNull();
  });

  it("is removed unseen when another person signs in", () => {
    const stop = keepQuickAddDraft(undefined, () => typed);
    announceSessionLost("u1");
    stop();
    expect(takeQuickAddDraft("u2")).toBeNull();
    expect(hasQuickAddDraft()).toBe(false);
  });

  it.each([
    ["nothing was typed", { ...typed, name: " ", amount: 0 }],
    ["the sheet has no values yet", null],
  ])("is not kept when %s", (_case, values) => {
    const stop = keepQuickAddDraft(undefined, () => values);
    announceSessionLost("u1");
    stop();
    expect(hasQuickAddDraft()).toBe(false);
  });

  it("is not kept once the sheet has closed", () => {
    keepQuickAddDraft(undefined, () => typed)();
    announceSessionLost("u1");
    expect(hasQuickAddDraft()).toBe(false);
  });

  it("gives nothing back from a stored value that is not a draft", () => {
    sessionStorage.setItem(
      "bv:quick-add-draft",
      JSON.stringify({ userId: "u1", values: { ...typed, who: "everyone" } }),
    );
    expect(takeQuickAddDraft("u1")).toBeNull();
    expect(hasQuickAddDraft()).toBe(false);
  });
});
