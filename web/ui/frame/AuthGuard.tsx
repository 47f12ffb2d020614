"use client";

import { type ReactNode, useEffect } from "react";
import { useAuthContext } from "@/web/data/auth/authState";
import { loginPath, SESSION_ENDED } from "@/web/data/auth/returnPath";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { LoadError } from "./LoadError";
import { currentPathAndQuery, replacePage } from "./navigation";
import { Splash } from "./Splash";

/**
 * Shows its children only to a signed-in person with a household. Signed-out
 * visitors go to sign-in (and come back here afterwards; when the page's own
 * session ended, sign-in is told so and says why), people without a
 * household to onboarding; a failed account load offers a retry and stays put.
 * Re-evaluated on every change of the session state.
 */
export function AuthGuard({ children }: { children: ReactNode }) {
  const auth = useAuthContext();
  const { t } = useTextAccessor();
  const settled = !auth.loading && !auth.error;
  const signedOut = settled && auth.session === null;
  const needsHousehold =
    settled && auth.session !== null && (auth.onboardingRequired || auth.household === null);

  const { sessionEnded } = auth;
  useEffect(() => {
    if (signedOut) {
      replacePage(loginPath(currentPathAndQuery(), sessionEnded ? SESSION_ENDED : null));
    } else if (needsHousehold) {
      replacePage("/onboarding");
    }
  }, [signedOut, needsHousehold, sessionEnded]);

  if (auth.loading) return <Splash label={t("불러오는 중")} />;
  if (auth.error) return <LoadError retry={auth.retry} />;
  if (auth.session === null || auth.household === null || auth.onboardingRequired) {
    return <Splash label={t("불러오는 중")} />;
  }
  return children;
}
