"use client";

import Link from "next/link";
import { useEffect, useMemo, useState } from "react";
import type { EntryKind, Who } from "@/web/data/records";
import { currentMonthKey, dayKeyOf, now } from "@/web/data/source";
import { dayLabel, type LedgerRow } from "@/web/ledger/ledgerView";
import { useOwnerLabel } from "@/web/ui/elements/useOwnerLabel";
import { EmptyState } from "@/web/ui/frame/EmptyState";
import { markIntroContentReady } from "@/web/ui/frame/intro";
import { LoadError } from "@/web/ui/frame/LoadError";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { Icon } from "@/web/ui/icons/Icon";
import { Amount } from "@/web/ui/money/Amount";
import type { TextParams } from "@/web/ui/text/fillPlaceholders";
import { intlTag } from "@/web/ui/text/localeStore";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { MonthMenu, OwnerChips } from "./controls";
import { EntryPanel, EntrySheet } from "./EntryPanel";
import styles from "./Ledger.module.css";
import { useEntryChanges, useLedgerMonth } from "./ledgerData";
import { CompactRow, useGrowingLimit, useRowTitle } from "./rows";

const KIND_TITLES: Record<EntryKind, string> = { expense: "지출", income: "수입", saving: "저축" };

/**
 * The month menu's label: the month and how many entries it lists, worded as a
 * count ("12월 · 22건", "Dec · 22 entries"), never as a bare number that reads
 * as a day of the month.
 */
export function monthCount(
  m: number,
  n: number,
  t: (key: string, params?: TextParams) => string,
): string {
  return n === 1 ? t("{m}월 · 1건", { m }) : t("{m}월 · {n}건", { m, n });
}

/** One kind's entries of a month, newest first, with their total and an owner filter. */
export function KindList({ kind }: { kind: EntryKind }) {
  const { t, locale } = useTextAccessor();
  const wide = useIsWide();
  const owner = useOwnerLabel();
  const title = useRowTitle();
  const changes = useEntryChanges();
  const current = currentMonthKey();
  const [month, setMonth] = useState(current);
  const [who, setWho] = useState<Who | null>(null);
  const [openId, setOpenId] = useState<string | null>(null);
  const filter = useMemo(() => ({ query: "", who, categoryId: null, kind }), [who, kind]);
  const { view, loading, error, retry } = useLedgerMonth(month, filter);
  const { limit, more } = useGrowingLimit(view?.rows.length ?? 0, `${month}|${who}`);
  const today = dayKeyOf(now());
  const tag = intlTag(locale);
  const m = Number(month.slice(5, 7));

  useEffect(() => {
    if (view || error) markIntroContentReady();
  }, [view, error]);

  const rows = view?.rows ?? [];
  let total = 0;
  for (const row of rows) total += row.entry.amount;
  const openRow = openId ? view?.byId.get(openId) : undefined;
  const openIndex = openRow ? rows.indexOf(openRow) : -1;
  const step = (row: LedgerRow | undefined) => row && (() => setOpenId(row.entry.id));

  function sub(row: LedgerRow): string {
    const day = dayLabel(row.entry.date, false, today, t, tag);
    const middle = kind === "expense" ? [row.unsorted ? t("정리 필요") : title(row)] : [];
    return [day, ...middle, owner(row.entry.who)].filter(Boolean).join(" · ");
  }

  const remove = (id: string) => {
    setOpenId(null);
    changes.remove([id]);
  };

  return (
    <PageBody sub>
      <Link href="/app" className={styles.backLink}>
        <Icon name="left" size={16} />
        {t("홈")}
      </Link>
      <h1 className={styles.title}>{t(KIND_TITLES[kind])}</h1>
      <MonthMenu
        month={month}
        onSelect={(next) => {
          setMonth(next);
          setOpenId(null);
        }}
      >
        <span>{view ? monthCount(m, rows.length, t) : t("{m}월", { m })}</span>
      </MonthMenu>
      {view && (
        <p className={styles.bigTotal}>
          <Amount value={total} big />
        </p>
      )}
      <OwnerChips value={who} onChange={setWho} />
      {view ? (
        rows.length === 0 ? (
          <EmptyState title={t("{m}월에는 내역이 없어요", { m })} />
        ) : (
          <div>
            {rows.slice(0, limit).map((row) => (
              <CompactRow
                key={row.entry.id}
                row={row}
                sub={sub(row)}
                onOpen={() => setOpenId(row.entry.id)}
              />
            ))}
            {more}
          </div>
        )
      ) : error ? (
        <LoadError retry={retry} />
      ) : (
        loading && <Skeleton rows={5} hero={false} />
      )}
      {view &&
        openRow &&
        (wide ? (
          <EntryPanel
            row={openRow}
            categories={view.categories}
            previous={step(rows[openIndex - 1])}
            next={step(openIndex >= 0 ? rows[openIndex + 1] : undefined)}
            onClose={() => setOpenId(null)}
            onDelete={() => remove(openRow.entry.id)}
          />
        ) : (
          <EntrySheet
            row={openRow}
            onClose={() => setOpenId(null)}
            onDelete={() => remove(openRow.entry.id)}
          />
        ))}
    </PageBody>
  );
}
