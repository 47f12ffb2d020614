/** The guides' topics, each a page below /guide/topic/. */
export type TopicSlug =
  | "budget"
  | "choosing-app"
  | "fixed-costs"
  | "living-cost"
  | "money-methods"
  | "writing";

export type GuideSlug =
  | "choose-app"
  | "date-account"
  | "dual-income-split"
  | "fixed-costs"
  | "keep-writing"
  | "money-methods"
  | "monthly-budget"
  | "newlywed-living-cost";

/** An internal link a guide makes: a page of the public site or sign-in. */
export type Link = { href: string; label: string };

/** One piece of a section's body. */
export type Block =
  | { p: string }
  | { list: readonly string[] }
  | { steps: readonly string[] }
  | { table: { caption: string; head: readonly string[]; rows: readonly (readonly string[])[] } }
  | { tip: string }
  | { see: Link };

export type Section = { heading: string; blocks: readonly Block[] };

export type Guide = {
  slug: GuideSlug;
  /** The page title and heading. */
  title: string;
  /** The meta description (about one sentence, shown by search engines). */
  description: string;
  topic: TopicSlug;
  /** The opening paragraph under the heading. */
  lead: string;
  sections: readonly Section[];
  related: readonly GuideSlug[];
  /** The calculators the guide points to, with a line on what each helps with here. */
  tools: readonly Link[];
};

export type Topic = {
  slug: TopicSlug;
  title: string;
  description: string;
  /** The topic page's introduction, a few paragraphs. */
  intro: readonly string[];
  /** The guides on the topic, the main one first. */
  guides: readonly GuideSlug[];
};
