"use client";

import type { Session } from "@supabase/auth-js";
import { type ReactNode, useMemo } from "react";
import { AuthContext, type AuthState } from "../auth/authState";
import { fixtureSource } from "./fixtureSource";

/**
 * The session of a demo build: the sample's first member, signed in with the
 * sample household, so the guard lets the signed-in screens show. No token
 * exists and none is needed, since no request leaves the page.
 */
export function DemoSession({ children }: { children: ReactNode }) {
  const household = fixtureSource.useHousehold().data;
  const account = fixtureSource.useAccount().data;
  const me = household?.members.find((member) => member.isMe);
  const state = useMemo<AuthState>(
    () => ({
      loading: household === undefined,
      session:
        me === undefined
          ? null
          : ({ access_token: "", user: { id: me.id, email: account?.email } } as Session),
      user: me === undefined ? null : { id: me.id, email: account?.email ?? "", name: me.name },
      household: household ? { id: household.id, name: household.name } : null,
      onboardingRequired: false,
      error: false,
      setHousehold: () => {},
      retry: () => {},
    }),
    [household, account?.email, me],
  );
  return <AuthContext.Provider value={state}>{children}</AuthContext.Provider>;
}
