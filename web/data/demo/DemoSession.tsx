"use client";

import type { Session } from "@supabase/auth-js";
import { type ReactNode, useState } from "react";
import { AuthContext, type AuthState } from "../auth/authState";
import { pageSwitches, sampleFor } from "./switches";

/**
 * The session of a demo build: the sample's own member, signed in with the
 * sample household, so the guard lets the signed-in screens show. It is read
 * from the sample itself, so a switch that forces every read to load or fail
 * still shows the screens in that state. No token exists and none is needed,
 * since no request leaves the page.
 */
export function DemoSession({ children }: { children: ReactNode }) {
  const [state] = useState<AuthState>(() => {
    const { household, account } = sampleFor(pageSwitches());
    const me = household.members.find((member) => member.isMe) ?? household.members[0];
    const id = me?.id ?? "";
    return {
      loading: false,
      session: { access_token: "", user: { id, email: account.email } } as Session,
      user: { id, email: account.email, name: me?.name },
      household: { id: household.id, name: household.name },
      onboardingRequired: false,
      error: false,
      sessionEnded: false,
      setHousehold: () => {},
      retry: () => {},
    };
  });
  return <AuthContext.Provider value={state}>{children}</AuthContext.Provider>;
}
