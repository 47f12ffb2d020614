import { readFileSync } from "node:fs";
import { join } from "node:path";
import { Resvg } from "@resvg/resvg-js";
import { maskableSvg } from "./icons";

const source = readFileSync(join(import.meta.dirname, "../../public/icon.svg"), "utf8");

describe("the maskable icon", () => {
  it("fills the whole square and keeps the mark inside the safe zone", () => {
    const size = 128;
    const image = new Resvg(maskableSvg(source), {
      fitTo: { mode: "width", value: size },
    }).render();
    expect(image.width).toBe(size);
    const pixels = image.pixels; // a copy on every read
    const pixel = (x: number, y: number) =>
      pixels.subarray((y * size + x) * 4, (y * size + x) * 4 + 4);
    const plate = [...pixel(0, 0)];
    // Opaque plate colour in every corner: a mask cuts only background.
    for (const [x, y] of [
      [0, 0],
      [size - 1, 0],
      [0, size - 1],
      [size - 1, size - 1],
    ] as const) {
      expect([...pixel(x, y)]).toEqual(plate);
    }
    expect(plate[3]).toBe(255);
    // Every pixel of the mark lies within the centred circle of 80 % of the edge.
    const safe = 0.4 * size;
    let markPixels = 0;
    let farthest = 0;
    for (let y = 0; y < size; y++) {
      for (let x = 0; x < size; x++) {
        const [r, g, b] = pixel(x, y);
        if (
          Math.abs((r ?? 0) - (plate[0] ?? 0)) +
            Math.abs((g ?? 0) - (plate[1] ?? 0)) +
            Math.abs((b ?? 0) - (plate[2] ?? 0)) <
          12
        )
          continue;
        markPixels++;
        farthest = Math.max(farthest, Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2));
      }
    }
    expect(markPixels).toBeGreaterThan(size * size * 0.05);
    expect(farthest).toBeLessThanOrEqual(safe);
  });

  it("refuses a source it cannot read", () => {
    expect(() => maskableSvg("<svg></svg>")).toThrow(/viewBox/);
  });
});
