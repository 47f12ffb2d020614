import { ogImagePath } from "@/web/public/pageMetadata";
import { PUBLIC_PAGES } from "@/web/public/sitePages";
import {
  htmlFile,
  OG_HEIGHT,
  OG_WIDTH,
  ogFile,
  pageTitle,
  renderOgImage,
  renderOgSvg,
} from "./ogImages";

describe("social-preview images", () => {
  it.each([
    ["<title>부부 가계부 가이드 – 콩지 가계부</title>", "부부 가계부 가이드"],
    ["<head><title>콩지 가계부</title></head>", "콩지 가계부"],
    ["<title>반반 &amp; 소득 비율 – 콩지 가계부</title>", "반반 & 소득 비율"],
    ["<p>no title</p>", null],
  ])("reads the page's own title from %s", (html, title) => {
    expect(pageTitle(html)).toBe(title);
  });

  it("draws one image for every public page where the page's metadata points", () => {
    const files = PUBLIC_PAGES.map(ogFile);
    expect(new Set(files).size).toBe(PUBLIC_PAGES.length);
    for (const route of PUBLIC_PAGES) expect(`/${ogFile(route)}`).toBe(ogImagePath(route));
    expect([htmlFile("/"), htmlFile("/guide"), htmlFile("/guide/topic/budget")]).toEqual([
      "index.html",
      "guide.html",
      "guide/topic/budget.html",
    ]);
  });

  it("draws Korean titles with real glyphs on a 1200 × 630 PNG", async () => {
    // A font without Hangul draws every syllable as the same empty box, so two
    // different titles of one length would come out identical.
    const [a, b] = await Promise.all([renderOgSvg("생활비 나누기"), renderOgSvg("고정비 줄이기")]);
    expect(a).not.toBe(b);
    const png = await renderOgImage("부부 한 달 예산 세우기와 하루 한도");
    expect(png.subarray(1, 4).toString("latin1")).toBe("PNG");
    expect([png.readUInt32BE(16), png.readUInt32BE(20)]).toEqual([OG_WIDTH, OG_HEIGHT]);
    // Parsing the Korean font takes seconds on a busy machine; this checks drawing, not speed.
  }, 30_000);
});
