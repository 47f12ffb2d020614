"use client";

import { useEffect } from "react";
import { replacePage } from "@/web/ui/frame/navigation";
import { codeFromInvitePath, handOverCode } from "./inviteCode";

/**
 * "/invite/<code>": hands the code over to the onboarding screen through session
 * storage and replaces the page with sign-in. Shows nothing.
 */
export function InvitePage() {
  useEffect(() => {
    const code = codeFromInvitePath(window.location.pathname, window.location.search);
    if (code !== "") handOverCode(code);
    replacePage("/login");
  }, []);
  return null;
}
