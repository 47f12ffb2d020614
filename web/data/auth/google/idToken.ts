import { loadAuthClient } from "../storedSession";

/**
 * Signs in at the authentication service with a Google ID token and the raw
 * nonce whose hash the token must carry; throws the service's error.
 */
export async function signInWithGoogleIdToken(idToken: string, rawNonce: string): Promise<void> {
  const { error } = await (await loadAuthClient()).signInWithIdToken({
    provider: "google",
    token: idToken,
    nonce: rawNonce,
  });
  if (error) throw error;
}
