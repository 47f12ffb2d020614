import type { MetadataRoute } from "next";
import { NOT_INDEXED, pageUrl } from "@/web/public/sitePages";

export const dynamic = "force-static";

export default function robots(): MetadataRoute.Robots {
  return {
    rules: { userAgent: "*", allow: "/", disallow: [...NOT_INDEXED] },
    sitemap: pageUrl("/sitemap.xml"),
  };
}
