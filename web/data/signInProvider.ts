import type { Account } from "./records";

/**
 * How the signed-in person signed in, as the authentication session tells it;
 * the session provider sets it alongside the access token.
 */
let provider: Account["provider"] = "google";

export function setSignInProvider(next: Account["provider"]): void {
  provider = next;
}

export function signInProvider(): Account["provider"] {
  return provider;
}
