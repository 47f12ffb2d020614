// The site's icons, drawn from the one source public/icon.svg (the desktop
// host's mark: two white rings on a near-black rounded square): the favicon,
// the touch and manifest icons (maskable ones too) and the application icons of
// 128 to 1024 pixels.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { Resvg } from "@resvg/resvg-js";

/** Every PNG the site carries, by its path below public/, with its edge in pixels. */
export const ICON_FILES: readonly (readonly [string, number])[] = [
  ["icon.png", 192],
  ["icon-512.png", 512],
  ["apple-icon.png", 180],
  ["icons/icon-128.png", 128],
  ["icons/icon-256.png", 256],
  ["icons/icon-512.png", 512],
  ["icons/icon-1024.png", 1024],
];

/**
 * The maskable icons of the manifest: the mark on a full square of its own
 * background, shrunk into the safe zone (the centred circle of 80 % of the edge
 * that every launcher mask keeps), so a round or squircle mask cuts no ring.
 */
export const MASKABLE_ICON_FILES: readonly (readonly [string, number])[] = [
  ["icon-maskable-192.png", 192],
  ["icon-maskable-512.png", 512],
];

/** How far the mark is shrunk for the maskable icons: its rings end inside the safe zone. */
export const MASKABLE_SCALE = 0.8;

/**
 * The maskable drawing of the source: its rounded square becomes the whole
 * background, and everything drawn on it is scaled about the centre.
 */
export function maskableSvg(svg: string): string {
  const size = Number(/viewBox="0 0 (\d+(?:\.\d+)?) /.exec(svg)?.[1]);
  const plate = /<rect\b[^>]*\bfill="([^"]+)"[^>]*\/>/.exec(svg);
  const open = /<svg\b[^>]*>/.exec(svg);
  const close = svg.lastIndexOf("</svg>");
  if (!size || !plate || !open || close === -1) throw new Error("icon.svg: no viewBox or plate");
  const mark = svg
    .slice(open.index + open[0].length, close)
    .replace(plate[0], "")
    .replace(/<title>[\s\S]*?<\/title>/, "");
  const c = size / 2;
  return `${open[0]}<rect width="${size}" height="${size}" fill="${plate[1]}"/><g transform="translate(${c} ${c}) scale(${MASKABLE_SCALE}) translate(${-c} ${-c})">${mark}</g></svg>`;
}

/** The sizes inside /favicon.ico. */
export const FAVICON_SIZES = [16, 32, 48];

/** The source drawn at `size` × `size` pixels, as PNG bytes. */
export function renderIcon(svg: string | Buffer, size: number): Buffer {
  return new Resvg(svg, { fitTo: { mode: "width", value: size } }).render().asPng();
}

/**
 * An ICO file holding the given PNG images (Windows Vista and every browser
 * read PNG entries): a 6-byte header, a 16-byte directory entry per image,
 * then the images. An edge of 256 or more is written as 0.
 */
export function icoFromPngs(images: readonly { size: number; png: Buffer }[]): Buffer {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, png }, i) => {
    const at = 6 + 16 * i;
    header.writeUInt8(size >= 256 ? 0 : size, at);
    header.writeUInt8(size >= 256 ? 0 : size, at + 1);
    header.writeUInt8(0, at + 2);
    header.writeUInt8(0, at + 3);
    header.writeUInt16LE(1, at + 4);
    header.writeUInt16LE(32, at + 6);
    header.writeUInt32LE(png.length, at + 8);
    header.writeUInt32LE(offset, at + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images.map(({ png }) => png)]);
}

/** Writes every icon below `publicDir` from its icon.svg; returns the paths written. */
export function writeIcons(publicDir: string): string[] {
  const svg = readFileSync(join(publicDir, "icon.svg"));
  const written = [];
  for (const [name, size] of ICON_FILES) {
    const path = join(publicDir, name);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, renderIcon(svg, size));
    written.push(name);
  }
  const maskable = maskableSvg(svg.toString("utf8"));
  for (const [name, size] of MASKABLE_ICON_FILES) {
    writeFileSync(join(publicDir, name), renderIcon(maskable, size));
    written.push(name);
  }
  const favicon = icoFromPngs(FAVICON_SIZES.map((size) => ({ size, png: renderIcon(svg, size) })));
  writeFileSync(join(publicDir, "favicon.ico"), favicon);
  written.push("favicon.ico");
  return written;
}
