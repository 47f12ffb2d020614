import { FILLED_ICONS, OUTLINE_ICONS } from "./iconPaths";

const ARGUMENT_COUNTS: Readonly<Record<string, number>> = {
  m: 2,
  l: 2,
  h: 1,
  v: 1,
  c: 6,
  s: 4,
  q: 4,
  t: 2,
  a: 7,
  z: 0,
};
const TOKEN = /[a-zA-Z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?/g;

/**
 * Every point a path moves or draws to, in absolute coordinates. Throws on text
 * a browser would reject or stop drawing at: a stray character, an unknown
 * command, a missing argument, or no leading moveto.
 */
function pathPoints(d: string): Array<readonly [number, number]> {
  const leftover = d.replace(TOKEN, "").replace(/[\s,]/g, "");
  if (leftover !== "") throw new Error(`stray characters "${leftover}"`);
  const tokens = d.match(TOKEN) ?? [];
  if (!/^[Mm]$/.test(tokens[0] ?? "")) throw new Error("does not start with a moveto");
  const points: Array<readonly [number, number]> = [];
  let [x, y, startX, startY] = [0, 0, 0, 0];
  let command = "";
  let index = 0;
  while (index < tokens.length) {
    const isCommand = /^[a-zA-Z]$/.test(tokens[index] as string);
    if (isCommand) {
      command = tokens[index] as string;
      index += 1;
    }
    const lower = command.toLowerCase();
    const count = ARGUMENT_COUNTS[lower];
    if (count === undefined) throw new Error(`unknown command "${command}"`);
    if (count === 0) {
      if (!isCommand) throw new Error("numbers after a closepath");
      [x, y] = [startX, startY];
      continue;
    }
    const args = tokens.slice(index, index + count).map(Number);
    if (args.length < count || args.some(Number.isNaN)) throw new Error(`short "${command}"`);
    index += count;
    const [baseX, baseY] = command === lower ? [x, y] : [0, 0];
    if (lower === "h") x = baseX + (args[0] ?? 0);
    else if (lower === "v") y = baseY + (args[0] ?? 0);
    else [x, y] = [baseX + (args[count - 2] ?? 0), baseY + (args[count - 1] ?? 0)];
    points.push([x, y]);
    if (lower === "m") {
      [startX, startY] = [x, y];
      command = command === "m" ? "l" : "L";
    }
  }
  return points;
}

describe("icon paths", () => {
  it.each([
    ["outline", OUTLINE_ICONS, 98],
    ["filled", FILLED_ICONS, 6],
  ] as const)("has %s icons in the expected number", (_kind, icons, count) => {
    expect(Object.keys(icons)).toHaveLength(count);
  });

  it("gives no name both an outline and a filled drawing", () => {
    const shared = Object.keys(OUTLINE_ICONS).filter((name) => Object.hasOwn(FILLED_ICONS, name));
    expect(shared).toEqual([]);
  });

  it.each(Object.entries({ ...OUTLINE_ICONS, ...FILLED_ICONS }))(
    "draws %s as one valid path whose points stay inside the 24 × 24 area",
    (_name, d) => {
      const points = pathPoints(d);
      expect(points.length).toBeGreaterThan(1);
      // Stroke half-width 0.9 must still fit: keep every point 1 unit from the edge.
      const outside = points.filter(([x, y]) => x < 1 || x > 23 || y < 1 || y > 23);
      expect(outside).toEqual([]);
    },
  );
});
