"use client";

import { useEffect } from "react";
import { finishCodeSignIn } from "@/web/data/auth/codeCallback";
import { SignInScreen } from "../../login/SignInScreen";

let started = false;

/** "/auth/callback": the end of an authorization-code sign-in and of e-mail confirmation. */
export function CodeCallbackPage() {
  useEffect(() => {
    if (started) return;
    started = true;
    void finishCodeSignIn((path) => window.location.replace(path));
  }, []);
  return <SignInScreen pending />;
}
