import { GOOGLE_CLIENT_ID, SITE_URL } from "../../buildSettings";
import { isDesktop, openExternal } from "../environment";
import { googleAuthorizeUrl } from "./authorizeUrl";
import { savePendingGoogle } from "./pending";
import { makeNonce, randomHex } from "./random";

/**
 * Starts Google sign-in from the desktop application: the system browser goes
 * to Google, which answers the public site's "/auth/app" page; that page hands
 * the answer back through the application's own URL scheme. Reports an error
 * instead of throwing.
 */
export async function startDesktopGoogleSignIn(): Promise<Error | null> {
  if (!isDesktop()) return new Error("not in the desktop application");
  if (!GOOGLE_CLIENT_ID) return new Error("Google sign-in is not configured");
  try {
    const state = randomHex(16);
    const nonce = await makeNonce();
    savePendingGoogle(state, nonce.raw, "redirect");
    const handOff = `${SITE_URL.replace(/\/+$/, "")}/auth/app`;
    await openExternal(googleAuthorizeUrl(handOff, state, nonce.hashed));
    return null;
  } catch (error) {
    return error instanceof Error ? error : new Error(String(error));
  }
}
