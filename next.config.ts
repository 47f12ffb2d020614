import type { NextConfig } from "next";

// The site is exported as static files: the desktop host embeds them and the
// server can serve them. Without a trailing slash "/app/ledger" exports as
// "app/ledger.html", which is what the host's address rules look for.
const nextConfig: NextConfig = {
  output: "export",
  trailingSlash: false,
  images: { unoptimized: true },
  reactStrictMode: true,
};

export default nextConfig;
