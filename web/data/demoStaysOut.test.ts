import { join, relative } from "node:path";
import { ROOT, reachable, routeFiles } from "@/web/test/importGraph";

/**
 * The demo household (web/data/demo) is loaded only by a build that selects it:
 * the data-source facade takes it through a `require` in a branch the bundler
 * drops for live builds. A static import of it anywhere on the way from a page
 * would put the whole sample into that page's first load again.
 */

const DEMO = join(ROOT, "web/data/demo");

describe("the demo household", () => {
  it("is reached by no page through a static import", () => {
    const files = reachable(routeFiles());
    expect(files.has(join(ROOT, "web/data/source.ts"))).toBe(true);
    const demo = [...files]
      .filter(([file]) => file.startsWith(DEMO))
      .map(([file, by]) => `${relative(ROOT, file)} (from ${relative(ROOT, by)})`);
    expect(demo).toEqual([]);
  });
});
