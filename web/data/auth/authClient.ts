import { GoTrueClient } from "@supabase/auth-js";
import { AUTH_PUBLISHABLE_KEY, AUTH_SERVICE_URL } from "../buildSettings";
import { AUTH_STORAGE_KEY } from "./storedSession";

export { AUTH_STORAGE_KEY };

let client: GoTrueClient | null = null;

/**
 * The page's one authentication client, made on first use. Call it only in a
 * running page (effects, handlers): made during pre-rendering it would skip the
 * address check and start refresh timers in Node.
 */
export function authClient(): GoTrueClient {
  if (client) return client;
  const headers: Record<string, string> = { "X-Client-Info": "bilvaro-web" };
  if (AUTH_PUBLISHABLE_KEY) headers.apikey = AUTH_PUBLISHABLE_KEY;
  client = new GoTrueClient({
    url: AUTH_SERVICE_URL,
    headers,
    storageKey: AUTH_STORAGE_KEY,
    flowType: "pkce",
    persistSession: true,
    autoRefreshToken: true,
    // A "?code=" with a stored verifier is still exchanged on load. The
    // implicit-grant check is off: this client never uses that flow, and it would
    // read our own "error" parameters ("/login?error=oauth",
    // "/auth/google#error=access_denied") as failed sign-ins.
    detectSessionInUrl: () => false,
  });
  return client;
}
