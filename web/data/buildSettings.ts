/**
 * Settings fixed when the interface is built, from NEXT_PUBLIC_ environment
 * variables. Each is read by its literal name so the bundler can inline it.
 * The server's addresses are the exception: inside the desktop host the
 * person's own settings file may name another server (serverAddresses).
 */
const BUILT_API_ORIGIN = process.env.NEXT_PUBLIC_API_ORIGIN || "http://127.0.0.1:8080";
const BUILT_SERVER = {
  apiOrigin: BUILT_API_ORIGIN,
  authServiceUrl: process.env.NEXT_PUBLIC_AUTH_SERVICE_URL || `${BUILT_API_ORIGIN}/auth/v1`,
  siteUrl: process.env.NEXT_PUBLIC_SITE_URL || "http://127.0.0.1:8080",
};

/** Where the page finds its server: the API's origin, the auth service, the public site. */
export interface ServerAddresses {
  apiOrigin: string;
  authServiceUrl: string;
  siteUrl: string;
}

declare global {
  interface Window {
    /**
     * The server the desktop host's user named ({ url, site }, both origins the
     * host checked). The host fixes it before any page script runs, on its own
     * pages only; a browser never has it.
     */
    bilvaroServer?: unknown;
  }
}

/**
 * The host's server when it gave one (`url` and `site` strings), with the auth
 * service under it; otherwise the addresses the interface was built with.
 */
export function serverAddresses(
  fromHost: unknown,
  built: ServerAddresses = BUILT_SERVER,
): ServerAddresses {
  if (typeof fromHost !== "object" || fromHost === null) return built;
  const { url, site } = fromHost as { url?: unknown; site?: unknown };
  if (typeof url !== "string" || typeof site !== "string" || !url || !site) return built;
  return { apiOrigin: url, authServiceUrl: `${url}/auth/v1`, siteUrl: site };
}

const SERVER = serverAddresses(
  typeof window !== "undefined" && window.isDesktopHost === true ? window.bilvaroServer : undefined,
);

export const API_ORIGIN = SERVER.apiOrigin;
export const AUTH_SERVICE_URL = SERVER.authServiceUrl;
export const AUTH_PUBLISHABLE_KEY = process.env.NEXT_PUBLIC_AUTH_PUBLISHABLE_KEY || "";
export const GOOGLE_CLIENT_ID = process.env.NEXT_PUBLIC_GOOGLE_CLIENT_ID || "";
export const GOOGLE_AUTHORIZE_URL =
  process.env.NEXT_PUBLIC_GOOGLE_AUTHORIZE_URL || "https://accounts.google.com/o/oauth2/v2/auth";
export const SITE_URL = SERVER.siteUrl;
/** "fixture" selects the demo data. */
export const DATA_SOURCE = process.env.NEXT_PUBLIC_DATA_SOURCE || "live";
export const VITALS_URL = process.env.NEXT_PUBLIC_VITALS_URL || "";
