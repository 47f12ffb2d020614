import type { Metadata } from "next";

/** The social-preview image the build draws for a route ("/" → /og/index.png). */
export function ogImagePath(route: string): string {
  return `/og${route === "/" ? "/index" : route}.png`;
}

/**
 * A public page's metadata: its title and description, its canonical address,
 * and the social-preview card with the image drawn from its title at build time.
 */
export function publicMetadata({
  route,
  title,
  description,
}: {
  route: string;
  title: string;
  description: string;
}): Metadata {
  const image = { url: ogImagePath(route), width: 1200, height: 630, alt: title };
  return {
    title,
    description,
    alternates: { canonical: route },
    openGraph: {
      type: "website",
      locale: "ko_KR",
      siteName: "콩지 가계부",
      title,
      description,
      url: route,
      images: [image],
    },
    twitter: { card: "summary_large_image", title, description, images: [image.url] },
  };
}
