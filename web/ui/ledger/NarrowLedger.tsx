"use client";

import Link from "next/link";
import { useEffect, useMemo, useRef, useState } from "react";
import type { Who } from "@/web/data/records";
import { currentMonthKey, dayKeyOf, now } from "@/web/data/source";
import { dayLabel, type LedgerRow, NO_FILTER } from "@/web/ledger/ledgerView";
import { swipeMonth } from "@/web/ledger/swipeMonth";
import { useOwnerLabel } from "@/web/ui/elements/useOwnerLabel";
import { EmptyState } from "@/web/ui/frame/EmptyState";
import { markIntroContentReady } from "@/web/ui/frame/intro";
import { LoadError } from "@/web/ui/frame/LoadError";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { SheetHistory } from "@/web/ui/frame/sheetHistory";
import { setUiFlags, useUiFlags } from "@/web/ui/frame/uiFlags";
import { Icon } from "@/web/ui/icons/Icon";
import { Amount } from "@/web/ui/money/Amount";
import { intlTag } from "@/web/ui/text/localeStore";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { MonthMenu, OwnerChips } from "./controls";
import { DayGroups } from "./DayGroups";
import { EntrySheet } from "./EntryPanel";
import styles from "./Ledger.module.css";
import { useEntryChanges, useLedgerMonth, useLedgerSearch, useShownMonth } from "./ledgerData";
import { CompactRow, useNarrowSub } from "./rows";

const SWIPE_DISTANCE = 60;
const SWIPE_RATIO = 1.5;

/** The month ledger on a narrow window: the whole month by day, and a search over all months. */
export function NarrowLedger() {
  const { t, locale } = useTextAccessor();
  const [month, setMonth] = useShownMonth();
  const [searching, setSearching] = useState(false);
  const [openRow, setOpenRow] = useState<LedgerRow | null>(null);
  const { view, loading, error, retry } = useLedgerMonth(month, NO_FILTER);
  const changes = useEntryChanges();
  const sub = useNarrowSub();
  const searchRequest = useUiFlags((flags) => flags.searchFocusRequest);
  const m = Number(month.slice(5, 7));
  const current = currentMonthKey();
  const today = dayKeyOf(now());

  useEffect(() => {
    if (view || error) markIntroContentReady();
  }, [view, error]);

  useEffect(() => {
    if (!searchRequest) return;
    setSearching(true);
    setUiFlags({ searchFocusRequest: false });
  }, [searchRequest]);

  useEffect(() => {
    if (!searching) return;
    setUiFlags({ navHidden: true });
    return () => setUiFlags({ navHidden: false });
  }, [searching]);

  const swipe = useMemo(
    () =>
      swipeMonth(
        month,
        month < current,
        (next) => {
          setMonth(next);
          setOpenRow(null);
        },
        SWIPE_DISTANCE,
        SWIPE_RATIO,
        !searching,
      ),
    [month, current, searching, setMonth],
  );

  // The row shown in the sheet follows the cache (an undone change, a refresh).
  const shown = openRow ? (view?.byId.get(openRow.entry.id) ?? openRow) : null;
  const detail = shown && (
    <EntrySheet
      row={shown}
      onClose={() => setOpenRow(null)}
      onDelete={() => {
        setOpenRow(null);
        changes.remove([shown.entry.id]);
      }}
    />
  );

  if (searching) {
    return (
      <PageBody>
        <SearchMode onLeave={() => setSearching(false)} onOpen={setOpenRow} />
        {detail}
      </PageBody>
    );
  }

  const monthLabel = t("{m}월", { m });
  return (
    <PageBody>
      <h1 className={styles.srOnly}>{t("{m}월 내역", { m })}</h1>
      <div className={styles.narrowHead}>
        <MonthMenu
          month={month}
          label={`${t("내역")} ${monthLabel}, ${t("달 고르기")}`}
          onSelect={(next) => {
            setMonth(next);
            setOpenRow(null);
          }}
        >
          <span>{t("내역")}</span> <strong>{monthLabel}</strong>
        </MonthMenu>
        <button
          type="button"
          className={styles.iconButton}
          aria-label={t("검색")}
          title={t("검색")}
          onClick={() => setSearching(true)}
        >
          <Icon name="search" />
        </button>
      </div>
      {view && view.unsorted > 0 && (
        <Link href="/app/ledger/sort" className={styles.sortBanner}>
          {t("정리할 내역 {n}건", { n: view.unsorted })}
          <Icon name="right" size={16} />
        </Link>
      )}
      <div onTouchStart={swipe.onTouchStart} onTouchEnd={swipe.onTouchEnd}>
        {view ? (
          view.monthEmpty ? (
            <EmptyState title={t("{m}월에는 내역이 없어요", { m })} />
          ) : (
            <DayGroups
              days={view.days}
              rowCount={view.rows.length}
              resetKey={month}
              showTotal={false}
              label={(day) => dayLabel(day.date, false, today, t, intlTag(locale))}
              renderRow={(row) => (
                <CompactRow
                  key={row.entry.id}
                  row={row}
                  sub={sub(row)}
                  onOpen={() => setOpenRow(row)}
                />
              )}
            />
          )
        ) : error ? (
          <LoadError retry={retry} />
        ) : (
          loading && <Skeleton rows={5} hero={false} />
        )}
      </div>
      {detail}
    </PageBody>
  );
}

function SearchMode({ onLeave, onOpen }: { onLeave(): void; onOpen(row: LedgerRow): void }) {
  const { t, locale } = useTextAccessor();
  const [query, setQuery] = useState("");
  const [who, setWho] = useState<Who | null>(null);
  const owner = useOwnerLabel();
  const search = useLedgerSearch(query, who);
  const inputRef = useRef<HTMLInputElement>(null);
  const today = dayKeyOf(now());
  const tag = intlTag(locale);

  useEffect(() => inputRef.current?.focus(), []);

  const result = search.view;
  return (
    <>
      {/* The system back gesture leaves search mode. */}
      <SheetHistory onClose={onLeave} />
      <div className={styles.searchHead}>
        <input
          ref={inputRef}
          type="search"
          className={styles.search}
          placeholder={t("찾기")}
          aria-label={t("가게, 메모, 금액으로 찾기")}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Escape") {
              event.preventDefault();
              onLeave();
            }
          }}
        />
        {query !== "" && (
          <button
            type="button"
            className={styles.plainButton}
            onClick={() => {
              setQuery("");
              inputRef.current?.focus();
            }}
          >
            {t("지우기")}
          </button>
        )}
        <button type="button" className={styles.plainButton} onClick={onLeave}>
          {t("취소")}
        </button>
      </div>
      {query.trim() === "" ? null : result ? (
        result.filteredCount === 0 && result.byId.size === 0 ? (
          <EmptyState title={t("찾는 내역이 없어요")} />
        ) : (
          <>
            <div className={styles.searchSummary}>
              <span>
                {search.query} · {t("{n}건", { n: result.filteredCount })}
              </span>
              <strong>
                {result.filteredTotal > 0 && "+"}
                <Amount value={Math.abs(result.filteredTotal)} />
              </strong>
            </div>
            <OwnerChips value={who} onChange={setWho} />
            <div className={styles.small}>
              {result.rows.map((row) => (
                <CompactRow
                  key={row.entry.id}
                  row={row}
                  sub={`${dayLabel(row.entry.date, false, today, t, tag)} · ${owner(row.entry.who)}`}
                  onOpen={() => onOpen(row)}
                />
              ))}
            </div>
          </>
        )
      ) : search.error ? (
        <LoadError retry={search.retry} />
      ) : (
        <Skeleton rows={4} hero={false} />
      )}
    </>
  );
}
