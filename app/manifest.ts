import type { MetadataRoute } from "next";

export const dynamic = "force-static";

/** The web app manifest: installing the site opens the signed-in app. */
export default function manifest(): MetadataRoute.Manifest {
  return {
    name: "콩지 가계부",
    short_name: "콩지",
    description: "둘이 함께 쓰는 가계부",
    lang: "ko",
    start_url: "/app",
    scope: "/",
    display: "standalone",
    background_color: "#ffffff",
    theme_color: "#141715",
    icons: [
      { src: "/icon.png", sizes: "192x192", type: "image/png" },
      { src: "/icon-512.png", sizes: "512x512", type: "image/png" },
      { src: "/icon.svg", sizes: "any", type: "image/svg+xml" },
    ],
  };
}
