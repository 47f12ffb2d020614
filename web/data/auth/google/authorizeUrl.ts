import { GOOGLE_AUTHORIZE_URL, GOOGLE_CLIENT_ID } from "../../buildSettings";

/**
 * Google's authorization address for an ID token sent back to `redirectUri` in
 * the address fragment, bound to this attempt by `state` and the hashed nonce.
 */
export function googleAuthorizeUrl(
  redirectUri: string,
  state: string,
  hashedNonce: string,
): string {
  const query = new URLSearchParams({
    client_id: GOOGLE_CLIENT_ID,
    redirect_uri: redirectUri,
    response_type: "id_token",
    scope: "openid email profile",
    nonce: hashedNonce,
    state,
    prompt: "select_account",
  });
  return `${GOOGLE_AUTHORIZE_URL}?${query.toString()}`;
}
