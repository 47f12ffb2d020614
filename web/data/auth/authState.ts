"use client";

import type { Session } from "@supabase/auth-js";
import { createContext, useContext } from "react";

/** The signed-in account as the backend knows it. */
export interface AuthUser {
  id: string;
  email: string;
  /** Absent when the account's name is empty. */
  name?: string;
}

export interface AuthHousehold {
  id: string;
  name: string;
}

/** The session as every screen below the session provider sees it. */
export interface AuthState {
  /** True until the first session check and, when signed in, the first account load have ended. */
  loading: boolean;
  session: Session | null;
  /** Null when signed out or when loading the account failed. */
  user: AuthUser | null;
  household: AuthHousehold | null;
  /** The account payload said the account belongs to no household. */
  onboardingRequired: boolean;
  /** A session exists but loading the account failed. */
  error: boolean;
  /**
   * The session this page had ended without the person signing out: refused
   * by the backend, expired, or ended in another tab. Sign-in then says why.
   */
  sessionEnded: boolean;
  /** Records a newly created or joined household. */
  setHousehold(household: AuthHousehold): void;
  /** After an error, loads the account again. */
  retry(): void;
}

export const SIGNED_OUT: AuthState = {
  loading: false,
  session: null,
  user: null,
  household: null,
  onboardingRequired: false,
  error: false,
  sessionEnded: false,
  setHousehold: () => {},
  retry: () => {},
};

/** Provided by AuthProvider. */
export const AuthContext = createContext<AuthState | null>(null);

export function useAuthContext(): AuthState {
  const state = useContext(AuthContext);
  if (state === null) throw new Error("useAuthContext must be used within AuthProvider");
  return state;
}
