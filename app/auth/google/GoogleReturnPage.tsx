"use client";

import { useEffect } from "react";
import { finishGoogleSignIn } from "@/web/data/auth/google/finishGoogle";
import { SignInScreen } from "../../login/SignInScreen";

/** Guards the one-time finish against a second mount of the page (development re-mounts). */
let started = false;

/** "/auth/google": Google's answer arrives here, in a pop-up, a redirected tab or the app. */
export function GoogleReturnPage() {
  useEffect(() => {
    if (started) return;
    started = true;
    void finishGoogleSignIn((path) => window.location.replace(path));
  }, []);
  return <SignInScreen pending />;
}
