import { isDesktop } from "../environment";
import { finishSignIn, type Navigate } from "../finishSignIn";
import { signInWithGoogleIdToken } from "./idToken";
import { readPendingGoogle } from "./pending";
import { postGoogleResult } from "./result";

const CLOSE_GRACE_MS = 500;

/** Reads the answer from the address fragment and removes it, so no token stays in history. */
function takeFragment(): URLSearchParams {
  const params = new URLSearchParams(window.location.hash.replace(/^#/, ""));
  if (window.location.hash) {
    const { pathname, search } = window.location;
    window.history.replaceState(window.history.state, "", pathname + search);
  }
  return params;
}

/**
 * The end of a Google sign-in on "/auth/google". The answer counts only for the
 * pending attempt with the same state, fresh enough; then the authentication
 * service checks the token against the raw nonce. A pop-up reports its outcome
 * to its opener and closes; a redirect, the desktop application, or a pop-up
 * that cannot close finishes here.
 */
export async function finishGoogleSignIn(navigate: Navigate): Promise<void> {
  const params = takeFragment();
  const idToken = params.get("id_token");
  const state = params.get("state");
  const refused = params.get("error") === "access_denied";
  const pending = readPendingGoogle(state);

  let ok = false;
  if (pending && idToken) {
    try {
      await signInWithGoogleIdToken(idToken, pending.nonce);
      ok = true;
    } catch {
      ok = false;
    }
  }

  const finishHere = async () => {
    if (!ok) {
      navigate(refused ? "/login" : "/login?error=oauth");
      return;
    }
    try {
      await finishSignIn(navigate);
    } catch {
      navigate("/login?error=oauth");
    }
  };

  if (pending?.mode === "redirect" || isDesktop()) {
    await finishHere();
    return;
  }
  postGoogleResult({ state: state ?? "", ok, cancelled: !ok && refused });
  window.close();
  await new Promise((resolve) => setTimeout(resolve, CLOSE_GRACE_MS));
  if (!window.closed) await finishHere();
}
