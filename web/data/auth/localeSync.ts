import type { QueryClient } from "@tanstack/react-query";
import { api } from "../apiRequest";
import { queryKeys } from "../queryKeys";
import type { WireAccountPayload } from "../wire";

interface ProfileChange {
  locale?: string;
  timezone?: string;
}

/** The device's IANA time zone, or undefined when the platform cannot tell. */
export function deviceTimeZone(): string | undefined {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || undefined;
  } catch {
    return undefined;
  }
}

/**
 * The interface language as the session provider follows it: the language
 * shown now, and notice of each completed switch. The text layer owns it and
 * hands it in, so sign-in reads no view code.
 */
export interface InterfaceLanguage {
  currentLocale(): string;
  subscribeLocale(listener: () => void): () => void;
}

let running = false;

/**
 * Mirrors the interface language and the device's time zone into the account,
 * because the backend writes notification and briefing texts in the account's
 * language and computes days in its time zone. One sync at a time; a call while
 * one runs is dropped. Needs the cached account payload; failures are ignored.
 */
export async function syncLocaleAndTimeZone(
  client: QueryClient,
  locale: string,
  timeZone: string | undefined = deviceTimeZone(),
): Promise<void> {
  if (running) return;
  const payload = client.getQueryData<WireAccountPayload>(queryKeys.me);
  if (!payload) return;
  const change: ProfileChange = {};
  if (locale !== payload.me.locale) change.locale = locale;
  if (timeZone && timeZone !== payload.me.timezone) change.timezone = timeZone;
  if (Object.keys(change).length === 0) return;
  running = true;
  try {
    const updated = await api.patch<WireAccountPayload>("/me", change);
    client.setQueryData(queryKeys.me, updated);
    if (change.locale !== undefined) {
      const written = [queryKeys.notifications, queryKeys.briefings];
      await Promise.all(written.map((queryKey) => client.cancelQueries({ queryKey })));
      await Promise.all(written.map((queryKey) => client.invalidateQueries({ queryKey })));
    }
  } catch {
    // The profile catches up at the next sync.
  } finally {
    running = false;
  }
}
