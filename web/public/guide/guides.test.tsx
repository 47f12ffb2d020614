import { render, screen, within } from "@testing-library/react";
import { BUDGET_SHEET_PATH } from "@/scripts/assets/budgetSheet";
import { PUBLIC_PAGES } from "../sitePages";
import {
  BUDGET_SHEET_HREF,
  BudgetSheetPage,
  budgetSheetMetadata,
} from "../templates/BudgetSheetPage";
import { GuideArticle } from "./GuideArticle";
import { GuideIndex } from "./GuideIndex";
import { GUIDES, guideRoute, topicRoute } from "./guides";
import { GUIDE_INDEX, guideMetadata, topicMetadata, topicTitle } from "./metadata";
import { TopicPage } from "./TopicPage";
import { TOPICS } from "./topics";

/** Every address a rendered page links to, without its fragment. */
function linksOf(container: HTMLElement): string[] {
  return [...container.querySelectorAll("a")].map(
    (a) => (a.getAttribute("href") ?? "").split("#")[0] ?? "",
  );
}

/** Where a public page may link: another public page, sign-in, or a file the build writes. */
const REACHABLE = new Set<string>([...PUBLIC_PAGES, "/login", BUDGET_SHEET_HREF]);

/** Korean words as people count them: runs of text between spaces, across every text of the element. */
function wordCount(element: Element): number {
  const texts: string[] = [];
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode())
    texts.push(node.textContent ?? "");
  return texts
    .join(" ")
    .split(/\s+/)
    .filter((word) => /[가-힣0-9A-Za-z]/.test(word)).length;
}

const pages = [
  ...GUIDES.map((g) => ({
    route: guideRoute(g.slug),
    view: <GuideArticle slug={g.slug} />,
    meta: guideMetadata(g.slug),
  })),
  ...TOPICS.map((t) => ({
    route: topicRoute(t.slug),
    view: <TopicPage slug={t.slug} />,
    meta: topicMetadata(t.slug),
  })),
  {
    route: GUIDE_INDEX.route,
    view: <GuideIndex />,
    meta: { title: GUIDE_INDEX.title, description: GUIDE_INDEX.description },
  },
  { route: "/templates/budget-sheet", view: <BudgetSheetPage />, meta: budgetSheetMetadata },
];

describe("guides, topics and the template page", () => {
  it.each(pages.map((p) => [p.route, p] as const))(
    "%s has one heading, its own title and description, a way to sign in and only links that exist",
    (route, { view, meta }) => {
      expect(PUBLIC_PAGES).toContain(route);
      const { container } = render(view);
      expect(screen.getAllByRole("heading", { level: 1 })).toHaveLength(1);
      expect(String(meta.title).length).toBeGreaterThan(4);
      expect(String(meta.description).length).toBeGreaterThan(40);
      const links = linksOf(container);
      expect(links).toContain("/login");
      expect(screen.getByRole("link", { name: "시작하기" }).getAttribute("href")).toBe("/login");
      expect(links.filter((href) => !REACHABLE.has(href))).toEqual([]);
    },
  );

  it("gives every page a title and a description no other page has", () => {
    const titles = pages.map((p) => String(p.meta.title));
    const descriptions = pages.map((p) => String(p.meta.description));
    expect(new Set(titles).size).toBe(pages.length);
    expect(new Set(descriptions).size).toBe(pages.length);
    expect(topicTitle("budget")).toBe("예산 세우기 가이드");
  });

  it.each(GUIDES.map((g) => [g.slug, g] as const))(
    "the %s guide is a full article that points to both calculators and to related guides",
    (slug, guide) => {
      const { container } = render(<GuideArticle slug={slug} />);
      const article = container.querySelector("article") as HTMLElement;
      const header = article.querySelector("header") as Element;
      const sections = [...article.querySelectorAll("section")].slice(0, guide.sections.length);
      const words = [header, ...sections].reduce((total, part) => total + wordCount(part), 0);
      expect(words).toBeGreaterThanOrEqual(600);
      expect(words).toBeLessThanOrEqual(1400);
      expect(within(article).getAllByRole("heading", { level: 2 }).length).toBeGreaterThanOrEqual(
        guide.sections.length,
      );
      const links = linksOf(article);
      expect(links).toEqual(
        expect.arrayContaining([
          "/tools/daily-budget",
          "/tools/split-calculator",
          topicRoute(guide.topic),
        ]),
      );
      expect(guide.related).not.toContain(slug);
      expect(guide.related.length).toBeGreaterThan(0);
      // Its topic's page lists it, so no guide is reachable only from the index.
      expect(TOPICS.find((t) => t.slug === guide.topic)?.guides).toContain(slug);
    },
  );

  it("links the template page to the file the build writes", () => {
    expect(BUDGET_SHEET_HREF).toBe(`/${BUDGET_SHEET_PATH}`);
    render(<BudgetSheetPage />);
    const download = screen.getByRole("link", { name: /엑셀 양식 내려받기/ });
    expect(download.getAttribute("href")).toBe(BUDGET_SHEET_HREF);
    expect(download.hasAttribute("download")).toBe(true);
  });

  it("lists every guide on the index and each topic's guides on its page", () => {
    const { container, unmount } = render(<GuideIndex />);
    expect(linksOf(container)).toEqual(
      expect.arrayContaining([
        ...GUIDES.map((g) => guideRoute(g.slug)),
        ...TOPICS.map((t) => topicRoute(t.slug)),
      ]),
    );
    unmount();
    for (const topic of TOPICS) {
      const { container: page, unmount: done } = render(<TopicPage slug={topic.slug} />);
      expect(linksOf(page)).toEqual(expect.arrayContaining(topic.guides.map(guideRoute)));
      done();
    }
  });
});
