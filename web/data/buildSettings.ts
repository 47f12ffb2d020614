/**
 * Settings fixed when the interface is built, from NEXT_PUBLIC_ environment
 * variables. Each is read by its literal name so the bundler can inline it.
 */
export const API_ORIGIN = process.env.NEXT_PUBLIC_API_ORIGIN || "http://127.0.0.1:8080";
export const AUTH_SERVICE_URL = process.env.NEXT_PUBLIC_AUTH_SERVICE_URL || `${API_ORIGIN}/auth/v1`;
export const AUTH_PUBLISHABLE_KEY = process.env.NEXT_PUBLIC_AUTH_PUBLISHABLE_KEY || "";
export const GOOGLE_CLIENT_ID = process.env.NEXT_PUBLIC_GOOGLE_CLIENT_ID || "";
export const GOOGLE_AUTHORIZE_URL =
  process.env.NEXT_PUBLIC_GOOGLE_AUTHORIZE_URL || "https://accounts.google.com/o/oauth2/v2/auth";
export const SITE_URL = process.env.NEXT_PUBLIC_SITE_URL || "http://127.0.0.1:8080";
/** "fixture" selects the demo data. */
export const DATA_SOURCE = process.env.NEXT_PUBLIC_DATA_SOURCE || "live";
export const VITALS_URL = process.env.NEXT_PUBLIC_VITALS_URL || "";
