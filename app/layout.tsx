import type { Metadata, Viewport } from "next";
import type { ReactNode } from "react";
import "@/web/ui/theme.css";
import "@/web/ui/frame/fonts.css";
import "./globals.css";
import { THEME_SCRIPT } from "@/web/ui/frame/themeScript";
import { VitalsReporter } from "@/web/ui/frame/VitalsReporter";

export const metadata: Metadata = {
  title: "콩지",
  description: "둘이 쓰는 가계부",
  applicationName: "콩지 가계부",
  // The build draws every icon from public/icon.svg (scripts/build-assets.mjs).
  icons: {
    icon: [
      { url: "/favicon.ico", sizes: "16x16 32x32 48x48" },
      { url: "/icon.svg", type: "image/svg+xml" },
      { url: "/icon.png", type: "image/png", sizes: "192x192" },
    ],
    apple: { url: "/apple-icon.png", sizes: "180x180" },
  },
  manifest: "/manifest.webmanifest",
};

export const viewport: Viewport = {
  width: "device-width",
  initialScale: 1,
  viewportFit: "cover",
  themeColor: [
    { media: "(prefers-color-scheme: light)", color: "#ffffff" },
    { media: "(prefers-color-scheme: dark)", color: "#141715" },
  ],
};

/** The root of every page: Korean document, theme before first paint, preloaded fonts, vitals. */
export default function RootLayout({ children }: { children: ReactNode }) {
  return (
    <html lang="ko" suppressHydrationWarning>
      <head>
        {/* biome-ignore lint/security/noDangerouslySetInnerHtml: a fixed script of ours, needed before first paint */}
        <script dangerouslySetInnerHTML={{ __html: THEME_SCRIPT }} />
        <link
          rel="preload"
          href="/fonts/inter-400.woff2"
          as="font"
          type="font/woff2"
          crossOrigin="anonymous"
        />
        <link
          rel="preload"
          href="/fonts/noto-sans-kr-400.woff2"
          as="font"
          type="font/woff2"
          crossOrigin="anonymous"
        />
      </head>
      <body>
        {children}
        <VitalsReporter />
      </body>
    </html>
  );
}
