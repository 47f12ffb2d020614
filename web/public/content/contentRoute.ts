import type { Metadata } from "next";
import { publicMetadata } from "../pageMetadata";
import { AUDIENCE_PAGES } from "./audiences";
import type { ContentDoc } from "./ContentPage";
import { FEATURE_PAGES } from "./features";
import { FAQ_PAGE, PRIVACY_PAGE } from "./siteInfo";

/** Every static text page of the public site. */
export const CONTENT_DOCS: readonly ContentDoc[] = [
  ...Object.values(FEATURE_PAGES),
  ...Object.values(AUDIENCE_PAGES),
  FAQ_PAGE,
  PRIVACY_PAGE,
];

/** The static text page at `route`; every route file below app/(public) names one. */
export function contentDoc(route: string): ContentDoc {
  const doc = CONTENT_DOCS.find((candidate) => candidate.route === route);
  if (!doc) throw new Error(`no static page for ${route}`);
  return doc;
}

/** A static page's metadata: its own title, description, canonical address and social card. */
export function contentMetadata(doc: ContentDoc): Metadata {
  return publicMetadata({ route: doc.route, title: doc.title, description: doc.description });
}
