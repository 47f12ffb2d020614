import { authClient } from "./authClient";
import { finishSignIn, type Navigate } from "./finishSignIn";

/**
 * The end of an authorization-code sign-in on "/auth/callback" (e-mail
 * confirmation links, and codes the desktop application receives). On a fresh
 * page load the client exchanges a "?code=" itself and removes it from the
 * address once that succeeded; a code still there afterwards is exchanged here.
 * Any failure ends on "/login?error=oauth".
 */
export async function finishCodeSignIn(navigate: Navigate): Promise<void> {
  try {
    const code = new URLSearchParams(window.location.search).get("code");
    if (!code) throw new Error("no authorization code");
    const client = authClient();
    await client.initialize();
    if (new URLSearchParams(window.location.search).get("code") === code) {
      const { error } = await client.exchangeCodeForSession(code);
      if (error) throw error;
    }
    await finishSignIn(navigate);
  } catch {
    navigate("/login?error=oauth");
  }
}
