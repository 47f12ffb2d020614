import { planReels, type ReelSlot } from "./rollingReels";

/** The digits a roll stops on, with the commas, read from the end cells. */
const landing = (slots: ReelSlot[]) =>
  slots.map((slot) => (slot.kind === "comma" ? "," : String(slot.to % 10))).join("");
const starting = (slots: ReelSlot[]) =>
  slots.map((slot) => (slot.kind === "comma" ? "," : String(slot.from % 10))).join("");

describe("hero reels", () => {
  it.each([
    // from, to, currency, starting digits, landing digits
    [1_234, 1_250, "KRW", "1,234", "1,250"],
    [500, 80, "KRW", "500", "080"],
    [null, 237_700, "KRW", "000,000", "237,700"],
    [-237_700, 12_000, "KRW", "237,700", "012,000"],
    [999.99, 1_000.5, "USD", "0,999", "1,000"],
    [1_234_567, 7, "JPY", "1,234,567", "0,000,007"],
  ])("%s → %s in %s turns %s into %s", (from, to, currency, start, end) => {
    const { slots } = planReels(from, to, currency);
    expect(starting(slots)).toBe(start);
    expect(landing(slots)).toBe(end);
  });

  it("turns every reel at least once, up for a larger magnitude and down for a smaller one", () => {
    for (const [from, to] of [
      [1_111, 9_999],
      [9_999, 1_111],
      [-500, 400],
      [400, -500],
      [5, 5],
    ] as const) {
      const up = Math.abs(to) >= Math.abs(from);
      for (const slot of planReels(from, to, "KRW").slots) {
        if (slot.kind === "comma") continue;
        const moved = slot.to - slot.from;
        expect(up ? moved : -moved).toBeGreaterThanOrEqual(10);
        expect(up ? moved : -moved).toBeLessThanOrEqual(19);
        expect(slot.from).toBeGreaterThanOrEqual(0);
        expect(slot.to).toBeLessThan(30);
      }
    }
  });

  it("staggers the reels left to right and settles 60 ms after the last one", () => {
    const plan = planReels(1_234, 98_765, "KRW");
    const times = plan.slots.flatMap((slot) => (slot.kind === "digit" ? [slot.ms] : []));
    expect(times).toEqual([760, 850, 940, 1_030, 1_120]);
    expect(plan.settleMs).toBe(760 + 90 * 5 + 60);
  });
});
