"use client";

import Link from "next/link";
import type { ReactNode } from "react";
import type { Entry } from "@/web/data/records";
import { useCategories } from "@/web/data/source";
import { indexById } from "@/web/ledger/entryTotals";
import { type LedgerRow, toRow } from "@/web/ledger/ledgerView";
import { OwnerBadge } from "@/web/ui/elements/OwnerBadge";
import { PendingMark } from "@/web/ui/elements/PendingMark";
import { useIntroDone } from "@/web/ui/frame/intro";
import { IconCircle } from "@/web/ui/icons/IconCircle";
import { Amount } from "@/web/ui/money/Amount";
import type { CurrencyCode } from "@/web/ui/money/currencies";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Home.module.css";
import type { HomeFigures } from "./homeFigures";

/** The three month figures, each a link to its kind's list. */
export const FIGURES = [
  { kind: "expense", label: "지출", icon: "down", href: "/app/ledger/expense", field: "spent" },
  { kind: "income", label: "수입", icon: "up", href: "/app/ledger/income", field: "income" },
  { kind: "saving", label: "저축", icon: "bag2", href: "/app/ledger/saving", field: "saving" },
] as const satisfies readonly {
  kind: string;
  label: string;
  icon: string;
  href: string;
  field: keyof HomeFigures;
}[];

/**
 * A part of the screen that rises in after `delay` ms; the rise waits while
 * the app's opening animation still plays.
 */
export function Rise({
  delay,
  className,
  children,
}: {
  delay: number;
  className?: string;
  children: ReactNode;
}) {
  const introDone = useIntroDone();
  return (
    <div
      className={`${styles.rise} ${className ?? ""}`}
      data-held={introDone ? undefined : ""}
      style={{ animationDelay: `${delay}ms` }}
    >
      {children}
    </div>
  );
}

/** The hero's label: money left in the month with a budget, money spent without. */
export function HeroLabel({ figures }: { figures: HomeFigures }) {
  const { t } = useTextAccessor();
  return (
    <span>
      {figures.budget === null
        ? t("{m}월 쓴 돈", { m: figures.month })
        : t("{m}월 남은 돈", { m: figures.month })}
    </span>
  );
}

/** One of today's expense rows. */
function TodayRow({ row }: { row: LedgerRow }) {
  const { locale } = useTextAccessor();
  const { entry } = row;
  // The category's icon, or "q" when there is none or it is unknown.
  const icon = row.category ? row.icon : "q";
  return (
    <Link href="/app/ledger" className={styles.row}>
      <IconCircle name={icon} size={36} tone={row.unsorted ? "dashed" : "fill"} />
      <span className={styles.rowName}>
        {categoryLabel(entry.name, locale)}
        <PendingMark entryId={entry.id} />
      </span>
      <OwnerBadge who={entry.who} slot />
      <span className={styles.rowAmount}>
        <Amount value={row.value} sym={false} sign />
        {entry.original && (
          <span className={styles.original}>
            <Amount
              value={entry.original.amount}
              currency={entry.original.currency as CurrencyCode}
            />
          </span>
        )}
      </span>
    </Link>
  );
}

/** Today's expense rows, each a link to the ledger. */
export function TodayRows({ entries }: { entries: readonly Entry[] }) {
  const categories = useCategories();
  const byId = indexById(categories.data ?? []);
  return (
    <div className={styles.rows}>
      {entries.map((entry) => (
        <TodayRow key={entry.id} row={toRow(entry, byId)} />
      ))}
    </div>
  );
}
