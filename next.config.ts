import type { NextConfig } from "next";

// The site is exported as static files: the desktop host embeds them and the
// server can serve them. Without a trailing slash "/app/ledger" exports as
// "app/ledger.html", which is what the host's address rules look for.
const nextConfig: NextConfig = {
  output: "export",
  // A NEXT_PUBLIC_ variable left unset is not inlined, so web/data/source.ts could
  // not drop the demo household's branch and every live page carried the sample.
  // Naming the default here makes the choice a constant in every build.
  env: { NEXT_PUBLIC_DATA_SOURCE: process.env.NEXT_PUBLIC_DATA_SOURCE || "live" },
  trailingSlash: false,
  images: { unoptimized: true },
  reactStrictMode: true,
};

export default nextConfig;
