// Social-preview images (1200 × 630 PNG below /og/), one per public page, drawn
// from the title the exported page carries, so every page in PUBLIC_PAGES gets
// its own image without a second list of titles.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { Resvg } from "@resvg/resvg-js";
import satori, { type Font } from "satori";

export const OG_WIDTH = 1200;
export const OG_HEIGHT = 630;
const SITE_SUFFIX = " – 콩지 가계부";

const require = createRequire(import.meta.url);
const fontFile = (cut: string, weight: number) =>
  readFileSync(
    require.resolve(`@fontsource/noto-sans-kr/files/noto-sans-kr-${cut}-${weight}-normal.woff`),
  );

// The Korean cut carries Latin letters and digits too. satori takes each
// character from the first font of a weight and does not fall back to the
// next one, so one cut per weight is the whole list.
let fonts: Font[] | undefined;
function loadFonts(): Font[] {
  fonts ??= ([400, 700] as const).map((weight) => ({
    name: "Noto Sans KR",
    data: fontFile("korean", weight),
    weight,
    style: "normal" as const,
  }));
  return fonts;
}

/** The image file of a route below the export: "/" is og/index.png, "/guide/x" og/guide/x.png. */
export function ogFile(route: string): string {
  return `og${route === "/" ? "/index" : route}.png`;
}

/** The exported HTML file of a route. */
export function htmlFile(route: string): string {
  return route === "/" ? "index.html" : `${route.slice(1)}.html`;
}

const ENTITIES: Record<string, string> = {
  amp: "&",
  lt: "<",
  gt: ">",
  quot: '"',
  "#39": "'",
  apos: "'",
};

/** The page's own title from its HTML, without the site's name after it. */
export function pageTitle(html: string): string | null {
  const match = /<title>([^<]*)<\/title>/.exec(html);
  if (!match) return null;
  const title = (match[1] ?? "").replace(
    /&(amp|lt|gt|quot|#39|apos);/g,
    (_, name: string) => ENTITIES[name] ?? "",
  );
  return title.endsWith(SITE_SUFFIX) ? title.slice(0, -SITE_SUFFIX.length) : title;
}

type Node = { type: string; props: Record<string, unknown> } | string;
const h = (type: string, style: Record<string, unknown>, ...children: Node[]): Node => ({
  type,
  props: { style, children },
});

function ringsMark(size: number): Node {
  const ring = (cx: number): Node => ({
    type: "circle",
    props: { cx, cy: 256, r: 101.376, fill: "none", stroke: "#ffffff", strokeWidth: 41.472 },
  });
  return {
    type: "svg",
    props: {
      width: size,
      height: size,
      viewBox: "0 0 512 512",
      children: [
        {
          type: "rect",
          props: { x: 30.72, y: 30.72, width: 450.56, height: 450.56, rx: 102.4, fill: "#141414" },
        },
        ring(196.096),
        ring(315.904),
      ],
    },
  };
}

/** The card as SVG: the brand above the page's title, on the site's soft green. */
export async function renderOgSvg(title: string): Promise<string> {
  // The margin sits on an inner box: satori adds padding outside a 100% size.
  const tree = h(
    "div",
    { width: "100%", height: "100%", display: "flex", background: "#f4f6f3" },
    h(
      "div",
      {
        display: "flex",
        flexGrow: 1,
        flexDirection: "column",
        justifyContent: "space-between",
        margin: "72px 80px",
        color: "#1b1f1c",
        fontFamily: "Noto Sans KR",
      },
      h(
        "div",
        { display: "flex", alignItems: "center", gap: 20, fontSize: 40, fontWeight: 700 },
        ringsMark(72),
        "콩지 가계부",
      ),
      h(
        "div",
        {
          display: "flex",
          fontSize: title.length > 22 ? 64 : 80,
          fontWeight: 700,
          lineHeight: 1.25,
          wordBreak: "keep-all",
          letterSpacing: -1,
        },
        title,
      ),
      h(
        "div",
        {
          display: "flex",
          justifyContent: "space-between",
          alignItems: "center",
          fontSize: 32,
          color: "#6b736d",
        },
        "둘이 함께 쓰는 가계부",
        h("div", {
          display: "flex",
          width: 160,
          height: 14,
          borderRadius: 7,
          background: "#2f8f5b",
        }),
      ),
    ),
  );
  // satori takes the same element shape React creates; no React needed here.
  return satori(tree as Parameters<typeof satori>[0], {
    width: OG_WIDTH,
    height: OG_HEIGHT,
    fonts: loadFonts(),
  });
}

/** The card as a 1200 × 630 PNG. */
export async function renderOgImage(title: string): Promise<Buffer> {
  const svg = await renderOgSvg(title);
  return new Resvg(svg, { fitTo: { mode: "width", value: OG_WIDTH } }).render().asPng();
}

/**
 * Draws the image of every route from its exported page below `outDir`.
 * A route without an exported page is an error: its metadata would point at
 * an image that does not exist.
 */
export async function writeOgImages(outDir: string, routes: readonly string[]): Promise<void> {
  for (const route of routes) {
    const html = join(outDir, htmlFile(route));
    if (!existsSync(html)) throw new Error(`og-images: no exported page for ${route} (${html})`);
    const title = pageTitle(readFileSync(html, "utf8"));
    if (!title) throw new Error(`og-images: ${route} has no title`);
    const file = join(outDir, ogFile(route));
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, await renderOgImage(title));
  }
}
