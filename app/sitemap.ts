import type { MetadataRoute } from "next";
import { PUBLIC_PAGES, pageUrl } from "@/web/public/sitePages";

export const dynamic = "force-static";

export default function sitemap(): MetadataRoute.Sitemap {
  return PUBLIC_PAGES.map((route) => ({ url: pageUrl(route) }));
}
