"use client";

import { useCallback, useEffect, useMemo, useState } from "react";
import type { Undo } from "@/web/data/dataSource";
import type { MonthKey, Who } from "@/web/data/records";
import {
  currentMonthKey,
  useActions,
  useCategories,
  useEntries,
  useHousehold,
  useSearch,
  useUnsorted,
} from "@/web/data/source";
import {
  buildMonthView,
  buildSearchView,
  type LedgerFilter,
  type LedgerMonthView,
  type LedgerSearchView,
} from "@/web/ledger/ledgerView";
import { reportSaveFailure } from "@/web/ui/frame/saveFailure";
import { showToast } from "@/web/ui/frame/toasts";
import { t } from "@/web/ui/text/localeStore";
import { useLedgerMonthKey } from "./ledgerMonth";

export function useShownMonth(): [MonthKey, (month: MonthKey) => void] {
  const chosen = useLedgerMonthKey((state) => state.month);
  const current = currentMonthKey();
  const set = useCallback(
    (month: MonthKey) => useLedgerMonthKey.setState({ month: month === current ? null : month }),
    [current],
  );
  return [chosen ?? current, set];
}

export interface Loaded<T> {
  view: T | undefined;
  loading: boolean;
  error: boolean;
  retry(): void;
}

export function useLedgerMonth(month: MonthKey, filter: LedgerFilter): Loaded<LedgerMonthView> {
  const entries = useEntries(month);
  const categories = useCategories();
  const unsorted = useUnsorted();
  const view = useMemo(
    () =>
      entries.data && categories.data
        ? buildMonthView(entries.data, categories.data, filter, unsorted.data?.length)
        : undefined,
    [entries.data, categories.data, unsorted.data, filter],
  );
  const retryEntries = entries.retry;
  const retryCategories = categories.retry;
  return {
    view,
    loading: entries.loading || categories.loading,
    error: entries.error || categories.error,
    retry: useCallback(() => {
      retryEntries();
      retryCategories();
    }, [retryEntries, retryCategories]),
  };
}

export const SEARCH_DEBOUNCE_MS = 300;

export function useDebounced(value: string, delay: number): string {
  const [debounced, setDebounced] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setDebounced(value), delay);
    return () => clearTimeout(timer);
  }, [value, delay]);
  return debounced;
}

/** The server's search over all months; the owner filter applies on the client. */
export function useLedgerSearch(
  query: string,
  who: Who | null,
): Loaded<LedgerSearchView> & { query: string } {
  const trimmed = query.trim();
  const debounced = useDebounced(trimmed, SEARCH_DEBOUNCE_MS);
  const search = useSearch(debounced);
  const categories = useCategories();
  const view = useMemo(
    () =>
      search.data && categories.data && debounced !== ""
        ? buildSearchView(search.data, categories.data, who)
        : undefined,
    [search.data, categories.data, who, debounced],
  );
  const retrySearch = search.retry;
  const retryCategories = categories.retry;
  return {
    view,
    query: debounced,
    loading: trimmed !== debounced || search.loading || categories.loading,
    error: search.error || categories.error,
    retry: useCallback(() => {
      retrySearch();
      retryCategories();
    }, [retrySearch, retryCategories]),
  };
}

export function useHasPartner(): boolean {
  const household = useHousehold();
  return (household.data?.members.length ?? 0) > 1;
}

export interface EntryChanges {
  remove(ids: readonly string[]): void;
  setCategory(ids: readonly string[], categoryId: string): void;
  setWho(ids: readonly string[], who: Who): void;
  setMemo(id: string, memo: string): void;
}

/**
 * Entry changes that report by toast: failures offer "다시 하기" (a refusal of
 * the values says why instead), deletions "되돌리기".
 */
export function useEntryChanges(): EntryChanges {
  const actions = useActions();
  return useMemo(() => {
    function save(run: () => Promise<void>) {
      run().catch((error: unknown) => reportSaveFailure(error, () => save(run), t, showToast));
    }
    function restore(undo: Undo) {
      undo().catch(() =>
        showToast(t("저장하지 못했어요"), "error", {
          action: { label: t("다시 하기"), run: () => restore(undo) },
        }),
      );
    }
    function remove(ids: readonly string[]) {
      if (ids.length === 0) return;
      actions.deleteEntries(ids).then(
        (undo) =>
          showToast(
            ids.length === 1 ? t("지웠어요") : t("{n}건을 지웠어요", { n: ids.length }),
            "default",
            { action: { label: t("되돌리기"), run: () => restore(undo) } },
          ),
        () =>
          showToast(t("지우지 못했어요"), "error", {
            action: { label: t("다시 하기"), run: () => remove(ids) },
          }),
      );
    }
    return {
      remove,
      setCategory: (ids, categoryId) => save(() => actions.updateEntries(ids, { categoryId })),
      setWho: (ids, who) => save(() => actions.updateEntries(ids, { who })),
      setMemo: (id, memo) => save(() => actions.updateEntry(id, { memo })),
    };
  }, [actions]);
}
