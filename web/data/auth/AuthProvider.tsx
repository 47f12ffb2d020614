"use client";

import type { Session } from "@supabase/auth-js";
import { useQueryClient } from "@tanstack/react-query";
import { type ReactNode, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { ApiError } from "../apiError";
import { apiRequest } from "../apiRequest";
import { setApiToken, subscribeRefusedToken } from "../apiToken";
import { setLeaveHooks } from "../live/leaveHooks";
import type { CachePersistence } from "../live/persistedCache";
import { queryKeys } from "../queryKeys";
import { setSignInProvider } from "../signInProvider";
import type { WireAccountPayload } from "../wire";
import { AuthContext, type AuthHousehold, type AuthState, SIGNED_OUT } from "./authState";
import { type InterfaceLanguage, syncLocaleAndTimeZone } from "./localeSync";
import { type RefusalOutcome, type RefusalSteps, settleRefusal } from "./refusedSession";
import { announceSessionLost } from "./sessionLoss";
import {
  AUTH_STORAGE_KEY,
  dropStoredSessionIf,
  freshStoredSession,
  loadAuthClient,
  loadedAuthClient,
  readStoredSession,
  storedSessionOf,
} from "./storedSession";

type PublishedState = Omit<AuthState, "setHousehold" | "retry">;

const SIGNED_OUT_STATE: PublishedState = {
  loading: SIGNED_OUT.loading,
  session: SIGNED_OUT.session,
  user: SIGNED_OUT.user,
  household: SIGNED_OUT.household,
  onboardingRequired: SIGNED_OUT.onboardingRequired,
  error: SIGNED_OUT.error,
  sessionEnded: SIGNED_OUT.sessionEnded,
};

function signedInState(session: Session, payload: WireAccountPayload): PublishedState {
  const { me, household } = payload;
  return {
    loading: false,
    session,
    user: { id: me.id, email: me.email, ...(me.name ? { name: me.name } : {}) },
    household: household ? { id: household.id, name: household.name } : null,
    onboardingRequired: household == null,
    error: false,
    sessionEnded: false,
  };
}

const hasFailed = (query: { state: { status: string } }) => query.state.status === "error";

/**
 * How long a page that is about to end its session waits for another tab's write to
 * the stored session (a storage event) before reading it a last time.
 */
const OTHER_TABS_GRACE_MS = 300;

/**
 * The client's failure to reach the service (its AuthRetryableFetchError), told
 * by name so that this check does not pull the client's code into the page.
 */
const isRetryableFetchError = (error: unknown) =>
  error instanceof Error && error.name === "AuthRetryableFetchError";

/** Settling a refused token against the shared stored session and the authentication service. */
const REFUSAL_STEPS: RefusalSteps = {
  async readStored() {
    try {
      return readStoredSession();
    } catch {
      // Storage out of reach: the client keeps the session in this page only.
      const { data } = await (loadedAuthClient() ?? (await loadAuthClient())).getSession();
      return data.session;
    }
  },
  async refresh() {
    const client = loadedAuthClient() ?? (await loadAuthClient());
    const { data, error } = await client.refreshSession();
    // Unreachable (network, server failure): the session is not known to be over.
    if (isRetryableFetchError(error)) throw error;
    return error ? null : data.session;
  },
  waitForOtherTabs: () =>
    new Promise<void>((resolve) => {
      const done = () => {
        clearTimeout(timer);
        window.removeEventListener("storage", onStorage);
        resolve();
      };
      const onStorage = (event: StorageEvent) => {
        if (event.key === AUTH_STORAGE_KEY) done();
      };
      const timer = setTimeout(done, OTHER_TABS_GRACE_MS);
      window.addEventListener("storage", onStorage);
    }),
  dropStoredIf: dropStoredSessionIf,
};

/**
 * Owns the session state of every screen below it. The authentication
 * client's code loads after the page's; a stored session that is not about to
 * expire is used meanwhile, so the account does not wait for it. It hands each new access
 * token to the transport at once (token refreshes included), loads the account
 * once per user, and keeps the account's language and time zone in step with
 * the interface's `language` and the device while someone is signed in.
 *
 * When the backend refuses the session's token (401) although the session
 * still holds it, the stored session is read again: a newer one another tab
 * stored is taken over, else the session is refreshed once; either way the
 * refused reads run again. When nothing newer comes (the refreshed token is
 * refused too, or the service refuses the refresh; not when it cannot be
 * reached, which leaves the session as it is) the session has ended: the
 * stored session is removed only if it still holds the refused token, so a tab
 * that refreshed it meanwhile keeps it; listeners put unsaved input away; and
 * the guard sends the person to sign-in, saying why, with the way back.
 */
export function AuthProvider({
  children,
  language,
}: {
  children: ReactNode;
  language: InterfaceLanguage;
}) {
  const queryClient = useQueryClient();
  const [published, setPublished] = useState<PublishedState>({
    ...SIGNED_OUT_STATE,
    loading: true,
  });
  // Bookkeeping that must not wait for a render: the latest session handled,
  // the user whose account is loaded and the user whose load is running.
  const latestSession = useRef<Session | null>(null);
  const loadedUser = useRef<string | null>(null);
  const loadingUser = useRef<string | null>(null);
  const failed = useRef(false);
  const mounted = useRef(false);
  /** Set while sign-out runs: the page is about to be replaced by the sign-out action. */
  const leaving = useRef(false);
  /** The token this page moved to after a refusal; a refusal of it is not refreshed again. */
  const refreshedToken = useRef<string | null>(null);
  /** The refusal being settled, shared by every refusal of the same token meanwhile. */
  const settling = useRef<string | null>(null);
  const ending = useRef(false);
  const recoverRef = useRef<(token: string) => boolean>(() => false);
  /** The device copy of the signed-in account's cache, started for the account last loaded. */
  const persistence = useRef<{ userId: string; cache: Promise<CachePersistence | null> } | null>(
    null,
  );
  /** The copy stopped last: sign-out stops writing before it removes it. */
  const lastStopped = useRef<{ userId: string; cache: Promise<CachePersistence | null> } | null>(
    null,
  );

  /**
   * Stops writing the cache to the device; the copy stays (for this account's
   * next sign-in) until the account signs out here or elsewhere.
   */
  const stopPersisting = useCallback(() => {
    const started = persistence.current;
    if (!started) return;
    persistence.current = null;
    lastStopped.current = started;
    void started.cache.then((cache) => cache?.stop());
  }, []);

  /**
   * Restores the account's last-read data from the device (the module is
   * loaded only here, so pages without a session never carry it) and keeps
   * the cache written there. Settles with null when the device keeps none.
   */
  const persistCacheOf = useCallback(
    (userId: string): Promise<CachePersistence | null> => {
      if (persistence.current?.userId === userId) return persistence.current.cache;
      stopPersisting();
      const cache = import("../live/persistedCache")
        .then(({ indexedDbCacheStorage, persistAccountCache }) => {
          const storage = indexedDbCacheStorage();
          return storage ? persistAccountCache(queryClient, userId, storage) : null;
        })
        .then(
          async (started) => {
            await started?.restored;
            return started;
          },
          () => null,
        );
      persistence.current = { userId, cache };
      return cache;
    },
    [queryClient, stopPersisting],
  );

  const handleSession = useCallback(
    (session: Session | null) => {
      const previous = latestSession.current;
      latestSession.current = session;
      failed.current = false;
      if (!session) {
        stopPersisting();
        loadedUser.current = null;
        loadingUser.current = null;
        setApiToken(null);
        // Publishing "signed out" now would let the guard send the page to
        // sign-in while the sign-out action is replacing it with its own page.
        if (leaving.current) return;
        const ended = previous !== null;
        if (ended) announceSessionLost(previous.user.id);
        setPublished((state) => ({
          ...SIGNED_OUT_STATE,
          sessionEnded: ended || state.sessionEnded,
        }));
        return;
      }
      setApiToken(session.access_token);
      setSignInProvider(session.user.app_metadata?.provider === "email" ? "email" : "google");
      const userId = session.user.id;
      if (loadedUser.current === userId) {
        setPublished((state) => ({ ...state, session, loading: false }));
        return;
      }
      if (loadingUser.current === userId) return;
      if (loadedUser.current !== null) {
        // Another person signed in on this page: nothing of the previous
        // account may show while the new one loads.
        loadedUser.current = null;
        // Nothing of the previous account's device copy may be overwritten by the reset;
        // its unsent writes stay there for its next sign-in, never sent as this one.
        stopPersisting();
        queryClient.getMutationCache().clear();
        void queryClient.resetQueries();
        setPublished({ ...SIGNED_OUT_STATE, session, loading: true });
      }
      loadingUser.current = userId;
      const restored = persistCacheOf(userId);
      Promise.all([
        apiRequest<WireAccountPayload>("GET", "/me", { token: session.access_token }).then(
          ({ data }) => data,
          // Offline, the account as last read opens the screens with the data last read.
          async (error: unknown) => {
            if (!(error instanceof ApiError) || error.code !== "NETWORK") throw error;
            await restored;
            const kept = queryClient.getQueryData<WireAccountPayload>(queryKeys.me);
            if (!kept) throw error;
            return kept;
          },
        ),
        restored,
      ])
        .then(
          ([data]) => {
            const current = latestSession.current;
            if (!mounted.current || current?.user.id !== userId) return;
            queryClient.setQueryData(queryKeys.me, data);
            loadedUser.current = userId;
            setPublished(signedInState(current, data));
          },
          (error: unknown) => {
            const current = latestSession.current;
            if (!mounted.current || current?.user.id !== userId) return;
            const refused = error instanceof ApiError && error.status === 401;
            // Stays loading while the refresh or the sign-out takes over.
            if (refused && recoverRef.current(session.access_token)) return;
            failed.current = true;
            setPublished({ ...SIGNED_OUT_STATE, session: current, error: true });
          },
        )
        .finally(() => {
          if (loadingUser.current === userId) loadingUser.current = null;
        });
    },
    [queryClient, persistCacheOf, stopPersisting],
  );

  /**
   * The backend refused `token`. Returns whether settling the refusal takes
   * care of it: not when the session has already moved on to another token
   * (reads refused with the old one then simply run again).
   */
  const recover = useCallback(
    (token: string): boolean => {
      const session = latestSession.current;
      if (!session || leaving.current) return false;
      if (token !== session.access_token) {
        // Once the refused read has failed, it runs again with the new token.
        setTimeout(() => void queryClient.invalidateQueries({ predicate: hasFailed }), 0);
        return false;
      }
      if (ending.current || settling.current === token) return true;
      settling.current = token;
      void settleRefusal(token, token !== refreshedToken.current, REFUSAL_STEPS)
        .catch((): RefusalOutcome => "unsettled")
        .then((outcome) => {
          if (settling.current === token) settling.current = null;
          if (!mounted.current || ending.current || leaving.current) return;
          if (outcome === "unsettled") {
            // The refused reads fail as they are; a refused account load
            // offers its retry.
            const current = latestSession.current;
            if (current && loadedUser.current === null && loadingUser.current === null) {
              failed.current = true;
              setPublished({ ...SIGNED_OUT_STATE, session: current, error: true });
            }
            return;
          }
          if (outcome === "ended") {
            ending.current = true;
            handleSession(null);
            queryClient.clear();
            return;
          }
          refreshedToken.current = outcome.access_token;
          // A new token for the same user reloads nothing; an account load
          // that was refused runs again with it.
          handleSession(outcome);
          void queryClient.invalidateQueries({ predicate: hasFailed });
        });
      return true;
    },
    [handleSession, queryClient],
  );
  // Set before the session is first read (effects run in this order).
  useEffect(() => {
    recoverRef.current = recover;
  }, [recover]);

  useEffect(() => subscribeRefusedToken((token) => void recoverRef.current(token)), []);

  // Another tab refreshed the session or signed in again: requests here take
  // its token at once rather than go out with one it replaced.
  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      const stored = storedSessionOf(event);
      const current = latestSession.current;
      if (!stored || !current || leaving.current || ending.current) return;
      if (stored.access_token !== current.access_token) handleSession(stored);
    };
    window.addEventListener("storage", onStorage);
    return () => window.removeEventListener("storage", onStorage);
  }, [handleSession]);

  useEffect(() => {
    mounted.current = true;
    let active = true;
    let unsubscribe = () => {};
    // The client's code is fetched after the page's own. A stored session that
    // stays valid past the client's refresh margin is the one the client would
    // hand out, so the account loads with it at once; the client's own read
    // then confirms it (or brings whatever changed meanwhile).
    const stored = freshStoredSession();
    if (stored) handleSession(stored);
    loadAuthClient().then(
      (client) => {
        if (!active) return;
        client.getSession().then(
          ({ data }) => {
            if (active) handleSession(data.session);
          },
          () => {
            if (active) handleSession(null);
          },
        );
        const { data } = client.onAuthStateChange((event, session) => {
          // The explicit read above covers the initial session.
          if (event === "INITIAL_SESSION" || !active) return;
          handleSession(session);
        });
        unsubscribe = () => data.subscription.unsubscribe();
      },
      () => {
        // Without the client no session can be read; one taken from storage stays.
        if (active && !stored) handleSession(null);
      },
    );
    const restoreLeaveHooks = setLeaveHooks({
      async signOutOfAuthService() {
        leaving.current = true;
        try {
          const client = await loadAuthClient();
          const { error } = await client.signOut({ scope: "local" });
          if (error) throw error;
        } catch (error) {
          leaving.current = false;
          throw error;
        }
      },
      async forgetPersistedCache() {
        const started = persistence.current ?? lastStopped.current;
        const cache = await started?.cache;
        // A device that cannot remove it keeps it; it is thrown away once expired.
        await cache?.forget().catch(() => {});
      },
    });
    return () => {
      active = false;
      mounted.current = false;
      unsubscribe();
      restoreLeaveHooks();
    };
  }, [handleSession]);

  const userId = published.user?.id;
  useEffect(() => {
    if (!userId) return;
    const sync = () => void syncLocaleAndTimeZone(queryClient, language.currentLocale());
    sync();
    return language.subscribeLocale(sync);
  }, [userId, queryClient, language]);

  const retry = useCallback(() => {
    const session = latestSession.current;
    if (!failed.current || !session) return;
    setPublished((state) => ({ ...state, loading: true, error: false }));
    handleSession(session);
  }, [handleSession]);

  const setHousehold = useCallback((household: AuthHousehold) => {
    setPublished((state) => ({ ...state, household, onboardingRequired: false }));
  }, []);

  const value = useMemo<AuthState>(
    () => ({ ...published, setHousehold, retry }),
    [published, setHousehold, retry],
  );
  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}
