import type { MetadataRoute } from "next";
import { QUICK_ADD_PARAMETER } from "@/web/ui/frame/quickAddAddress";

export const dynamic = "force-static";

/**
 * The web app manifest: installing the site opens the signed-in app in its own
 * window. The title bar follows the page's `theme-color` (light and dark, set in
 * the root layout); `theme_color` here is the light one, shown before a page has
 * loaded. The maskable icons keep the mark inside the launchers' safe zone
 * (scripts/assets/icons.ts draws them).
 */
export default function manifest(): MetadataRoute.Manifest {
  return {
    id: "/app",
    name: "콩지 가계부",
    short_name: "콩지",
    description: "둘이 함께 쓰는 가계부",
    lang: "ko",
    start_url: "/app",
    scope: "/",
    display: "standalone",
    background_color: "#ffffff",
    theme_color: "#ffffff",
    categories: ["finance"],
    icons: [
      { src: "/icon.png", sizes: "192x192", type: "image/png", purpose: "any" },
      { src: "/icon-512.png", sizes: "512x512", type: "image/png", purpose: "any" },
      { src: "/icon.svg", sizes: "any", type: "image/svg+xml", purpose: "any" },
      { src: "/icon-maskable-192.png", sizes: "192x192", type: "image/png", purpose: "maskable" },
      { src: "/icon-maskable-512.png", sizes: "512x512", type: "image/png", purpose: "maskable" },
    ],
    shortcuts: [
      {
        name: "기록하기",
        url: `/app?${QUICK_ADD_PARAMETER}`,
        icons: [{ src: "/icon.png", sizes: "192x192", type: "image/png" }],
      },
      {
        name: "내역",
        url: "/app/ledger",
        icons: [{ src: "/icon.png", sizes: "192x192", type: "image/png" }],
      },
    ],
  };
}
