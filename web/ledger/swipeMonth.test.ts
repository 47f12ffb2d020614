import { swipeMonth } from "./swipeMonth";

type Point = { clientX: number; clientY: number };

function swipe(
  from: Point[],
  to: Point,
  { forward = true, enabled = true } = {},
): string | undefined {
  let went: string | undefined;
  const handlers = swipeMonth("2026-03", forward, (m) => (went = m), 60, 1.5, enabled);
  handlers.onTouchStart({ touches: from } as never);
  handlers.onTouchEnd({ changedTouches: [to] } as never);
  return went;
}

const at = (clientX: number, clientY = 100): Point => ({ clientX, clientY });

describe("swipeMonth", () => {
  it.each<[string, Point[], Point, { forward?: boolean; enabled?: boolean }, string | undefined]>([
    ["right goes back", [at(100)], at(170), {}, "2026-02"],
    ["left goes forward", [at(200)], at(120), {}, "2026-04"],
    ["left on the current month stays", [at(200)], at(120), { forward: false }, undefined],
    [
      "right on the current month still goes back",
      [at(100)],
      at(170),
      { forward: false },
      "2026-02",
    ],
    ["below the minimum distance", [at(100)], at(159), {}, undefined],
    ["too steep (60 across, 41 down)", [at(100, 100)], at(160, 141), {}, undefined],
    [
      "steep but within the ratio (90 across, 60 down)",
      [at(100, 100)],
      at(190, 160),
      {},
      "2026-02",
    ],
    ["two fingers", [at(100), at(120)], at(200), {}, undefined],
    ["disabled (search mode)", [at(100)], at(200), { enabled: false }, undefined],
  ])("%s", (_, from, to, options, expected) => {
    expect(swipe(from, to, options)).toBe(expected);
  });
});
