"use client";

import Link from "next/link";
import {
  type KeyboardEvent as ReactKeyboardEvent,
  useDeferredValue,
  useEffect,
  useMemo,
  useRef,
  useState,
} from "react";
import type { Who } from "@/web/data/records";
import { currentMonthKey, dayKeyOf, now } from "@/web/data/source";
import {
  ALL,
  bulkCategoryKind,
  categoryChoices,
  dayLabel,
  keepSelected,
  type LedgerFilter,
  type LedgerMonthView,
  type LedgerRow,
  UNSORTED,
  whoChoices,
} from "@/web/ledger/ledgerView";
import { MonthStepper } from "@/web/ui/elements/MonthStepper";
import { useOwnerLabel } from "@/web/ui/elements/useOwnerLabel";
import { Button } from "@/web/ui/frame/Button";
import { ChoiceMenu, type ChoiceOption, type ChoiceTrigger } from "@/web/ui/frame/ChoiceMenu";
import { EmptyState } from "@/web/ui/frame/EmptyState";
import { markIntroContentReady } from "@/web/ui/frame/intro";
import { LoadError } from "@/web/ui/frame/LoadError";
import { anyOverlayOpen } from "@/web/ui/frame/overlayStack";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { setUiFlags, useUiFlags } from "@/web/ui/frame/uiFlags";
import { Icon } from "@/web/ui/icons/Icon";
import { Amount } from "@/web/ui/money/Amount";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { formatMoney } from "@/web/ui/money/formatMoney";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { intlTag } from "@/web/ui/text/localeStore";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { MenuTrigger } from "./controls";
import { DayGroups } from "./DayGroups";
import { EntryPanel } from "./EntryPanel";
import styles from "./Ledger.module.css";
import {
  type EntryChanges,
  useEntryChanges,
  useHasPartner,
  useLedgerMonth,
  useShownMonth,
} from "./ledgerData";
import { WideRow } from "./rows";

/** The month ledger on a wide window: filters, a keyboard list, bulk changes and the side panel. */
export function WideLedger() {
  const { t, locale } = useTextAccessor();
  const [month, setMonth] = useShownMonth();
  const [query, setQuery] = useState("");
  const typed = useDeferredValue(query);
  const [who, setWho] = useState<Who | null>(null);
  const [categoryId, setCategoryId] = useState<string | null>(null);
  const filter: LedgerFilter = useMemo(
    () => ({ query: typed, who, categoryId, kind: null }),
    [typed, who, categoryId],
  );
  const { view, loading, error, retry } = useLedgerMonth(month, filter);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [openId, setOpenId] = useState<string | null>(null);
  const [focusId, setFocusId] = useState<string | null>(null);
  const changes = useEntryChanges();
  const searchRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const searchRequest = useUiFlags((flags) => flags.searchFocusRequest);
  const m = Number(month.slice(5, 7));
  const current = currentMonthKey();

  const chosen = view ? keepSelected(selected, view.byId) : new Set<string>();
  const openRow = openId ? view?.byId.get(openId) : undefined;

  useEffect(() => {
    if (view || error) markIntroContentReady();
  }, [view, error]);

  useEffect(() => {
    if (!searchRequest) return;
    searchRef.current?.focus();
    setUiFlags({ searchFocusRequest: false });
  }, [searchRequest]);

  // The bulk toolbar takes the dock's place while rows are selected.
  const selecting = chosen.size > 0;
  useEffect(() => {
    if (!selecting) return;
    setUiFlags({ navHidden: true });
    return () => setUiFlags({ navHidden: false });
  }, [selecting]);

  const escapeState = useRef({ chosen: chosen.size, open: openRow !== undefined });
  escapeState.current = { chosen: chosen.size, open: openRow !== undefined };
  useEffect(() => {
    function onKey(event: KeyboardEvent) {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      const state = escapeState.current;
      if (state.chosen === 0 || state.open || anyOverlayOpen()) return;
      setSelected(new Set());
    }
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  function changeMonth(next: string) {
    setMonth(next);
    setSelected(new Set());
    setOpenId(null);
  }

  function focusRow(id: string) {
    setFocusId(id);
    listRef.current?.querySelector<HTMLElement>(`[data-row-id="${CSS.escape(id)}"]`)?.focus();
  }

  function toggle(id: string) {
    setSelected((was) => {
      const next = new Set(was);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  }

  function rowKey(event: ReactKeyboardEvent<HTMLDivElement>, row: LedgerRow) {
    if (!view || event.target !== event.currentTarget) return;
    const index = view.rows.indexOf(row);
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const next = view.rows[index + (event.key === "ArrowDown" ? 1 : -1)];
      if (next) focusRow(next.entry.id);
    } else if (event.key === "Enter") {
      event.preventDefault();
      setOpenId(row.entry.id);
    } else if (event.key === " ") {
      event.preventDefault();
      toggle(row.entry.id);
    }
  }

  function stepTo(row: LedgerRow | undefined) {
    if (!row) return undefined;
    return () => {
      setOpenId(row.entry.id);
      focusRow(row.entry.id);
    };
  }

  const filtered = query.trim() !== "" || who !== null || categoryId !== null;
  const tabId =
    focusId && view?.rows.some((row) => row.entry.id === focusId)
      ? focusId
      : view?.rows[0]?.entry.id;
  const today = dayKeyOf(now());
  const openIndex = openRow && view ? view.rows.indexOf(openRow) : -1;

  return (
    <PageBody>
      <div className={styles.head}>
        <h1 className={styles.title}>{t("{m}월", { m })}</h1>
        <MonthStepper month={month} canNext={month < current} onMonth={changeMonth} look="plain" />
        {view && <MonthTotals view={view} />}
      </div>

      <div className={styles.tools}>
        <input
          ref={searchRef}
          type="search"
          className={styles.search}
          placeholder={t("찾기")}
          aria-label={t("가게, 메모, 금액으로 찾기")}
          aria-keyshortcuts="/"
          value={query}
          onChange={(event) => setQuery(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Escape" && query !== "") {
              event.preventDefault();
              setQuery("");
            } else if (event.key === "ArrowDown" && view?.rows[0]) {
              event.preventDefault();
              focusRow(view.rows[0].entry.id);
            }
          }}
        />
        <WhoFilter value={who} onChange={setWho} />
        <CategoryFilter view={view} value={categoryId} onChange={setCategoryId} />
        {view && view.unsorted > 0 && (
          <Link
            href="/app/ledger/sort"
            className={styles.sortLink}
            title={t("정리할 내역 {n}건", { n: view.unsorted })}
          >
            {t("정리")} <span className={styles.chipValue}>{view.unsorted}</span>
          </Link>
        )}
      </div>

      {view ? (
        view.monthEmpty ? (
          <EmptyState title={t("{m}월에는 내역이 없어요", { m })} />
        ) : view.rows.length === 0 ? (
          <EmptyState
            title={t("찾는 내역이 없어요")}
            action={
              filtered && (
                <Button
                  variant="outline"
                  height={44}
                  onClick={() => {
                    setQuery("");
                    setWho(null);
                    setCategoryId(null);
                  }}
                >
                  {t("모두 보기")}
                </Button>
              )
            }
          />
        ) : (
          <div
            ref={listRef}
            role="listbox"
            aria-multiselectable="true"
            aria-label={t("{m}월 내역", { m })}
            className={styles.list}
          >
            <DayGroups
              days={view.days}
              rowCount={view.rows.length}
              resetKey={`${month}|${filter.query}|${who}|${categoryId}`}
              showTotal
              label={(day) => dayLabel(day.date, true, today, t, intlTag(locale))}
              renderRow={(row) => (
                <WideRow
                  key={row.entry.id}
                  row={row}
                  checked={chosen.has(row.entry.id)}
                  open={row.entry.id === openRow?.entry.id}
                  inTabOrder={row.entry.id === tabId}
                  onOpen={() => setOpenId(row.entry.id)}
                  onToggle={() => toggle(row.entry.id)}
                  onFocus={() => setFocusId(row.entry.id)}
                  onKeyDown={(event) => rowKey(event, row)}
                />
              )}
            />
          </div>
        )
      ) : error ? (
        <LoadError retry={retry} />
      ) : (
        loading && <Skeleton rows={5} hero={false} />
      )}

      {view && chosen.size > 0 && (
        <BulkBar
          view={view}
          ids={[...chosen]}
          changes={changes}
          done={() => setSelected(new Set())}
        />
      )}

      {view && openRow && (
        <EntryPanel
          row={openRow}
          categories={view.categories}
          previous={stepTo(view.rows[openIndex - 1])}
          next={stepTo(openIndex >= 0 ? view.rows[openIndex + 1] : undefined)}
          onClose={() => setOpenId(null)}
          onDelete={() => {
            setOpenId(null);
            changes.remove([openRow.entry.id]);
          }}
        />
      )}
    </PageBody>
  );
}

function MonthTotals({ view }: { view: LedgerMonthView }) {
  const { t } = useTextAccessor();
  const { currency } = useDisplayContext();
  const { spent, spentCount, income, incomeCount } = view.totals;
  const spentTitle = `${t("쓴 돈")} ${t("{n}건", { n: spentCount })}`;
  const incomeTitle = `${t("들어온 돈")} ${t("{n}건", { n: incomeCount })}`;
  return (
    <div className={styles.totals}>
      <span
        role="img"
        className={styles.total}
        title={spentTitle}
        aria-label={`${spentTitle} ${formatMoney(spent, currency)}`}
      >
        <Icon name="down" size={16} />
        {t("쓴 돈")}
        <strong>
          <Amount value={spent} />
        </strong>
      </span>
      <span
        role="img"
        className={`${styles.total} ${styles.totalIn}`}
        title={incomeTitle}
        aria-label={`${incomeTitle} ${formatMoney(income, currency)}`}
      >
        <Icon name="up" size={16} />
        {t("들어온 돈")}
        <strong>
          <Amount value={income} />
        </strong>
      </span>
    </div>
  );
}

function WhoFilter({ value, onChange }: { value: Who | null; onChange(who: Who | null): void }) {
  const { t } = useTextAccessor();
  const owner = useOwnerLabel();
  const hasPartner = useHasPartner();
  const options: ChoiceOption[] = [
    { value: ALL, label: t("전체") },
    ...whoChoices(hasPartner).map((who) => ({ value: who, label: owner(who) })),
  ];
  return (
    <ChoiceMenu
      label={t("누구")}
      options={options}
      value={value ?? ALL}
      onSelect={(choice) => onChange(choice === ALL ? null : (choice as Who))}
      trigger={(trigger) => (
        <MenuTrigger trigger={trigger} className={styles.chip}>
          {t("누구")}
          {value && <span className={styles.chipValue}>{owner(value)}</span>}
        </MenuTrigger>
      )}
    />
  );
}

function CategoryFilter({
  view,
  value,
  onChange,
}: {
  view: LedgerMonthView | undefined;
  value: string | null;
  onChange(id: string | null): void;
}) {
  const { t, locale } = useTextAccessor();
  const options: ChoiceOption[] = [
    { value: ALL, label: t("전체") },
    ...categoryChoices(view?.categories ?? []).map((category) => ({
      value: category.id,
      label: categoryLabel(category.name, locale) as string,
      icon: category.icon,
    })),
    { value: UNSORTED, label: t("정리 필요") },
  ];
  const chosen = value === null ? null : options.find((option) => option.value === value);
  return (
    <ChoiceMenu
      label={t("카테고리")}
      options={options}
      value={value ?? ALL}
      onSelect={(choice) => onChange(choice === ALL ? null : choice)}
      trigger={(trigger) => (
        <MenuTrigger trigger={trigger} className={styles.chip}>
          {t("카테고리")}
          {chosen && <span className={styles.chipValue}>{chosen.label}</span>}
        </MenuTrigger>
      )}
    />
  );
}

function BulkBar({
  view,
  ids,
  changes,
  done,
}: {
  view: LedgerMonthView;
  ids: string[];
  changes: EntryChanges;
  done(): void;
}) {
  const { t, locale } = useTextAccessor();
  const owner = useOwnerLabel();
  const hasPartner = useHasPartner();
  const { currency } = useDisplayContext();
  const rows = ids.flatMap((id) => view.byId.get(id) ?? []);
  const kind = bulkCategoryKind(rows);
  let sum = 0;
  for (const row of rows) sum += row.entry.amount;
  const categoryOptions = categoryChoices(view.categories, kind).map((category) => ({
    value: category.id,
    label: categoryLabel(category.name, locale) as string,
    icon: category.icon,
  }));
  const barButton = (label: string) => (trigger: ChoiceTrigger) => (
    <MenuTrigger trigger={trigger} className={styles.bulkButton} chevron={false}>
      {label}
    </MenuTrigger>
  );
  return (
    <div role="toolbar" aria-label={t("선택한 내역")} className={styles.bulk}>
      <span>
        {t("{n}건", { n: rows.length })} · {formatMoney(sum, currency)}
      </span>
      {categoryOptions.length > 0 && (
        <ChoiceMenu
          label={t("카테고리 바꾸기")}
          options={categoryOptions}
          up
          onSelect={(id) => {
            changes.setCategory(
              rows.filter((row) => row.entry.kind === kind).map((row) => row.entry.id),
              id,
            );
            done();
          }}
          trigger={barButton(t("카테고리 바꾸기"))}
        />
      )}
      <ChoiceMenu
        label={t("누구 바꾸기")}
        options={whoChoices(hasPartner).map((who) => ({ value: who, label: owner(who) }))}
        up
        onSelect={(who) => {
          changes.setWho(ids, who as Who);
          done();
        }}
        trigger={barButton(t("누구 바꾸기"))}
      />
      <button
        type="button"
        className={styles.bulkButton}
        onClick={() => {
          changes.remove(ids);
          done();
        }}
      >
        {t("지우기")}
      </button>
      <button
        type="button"
        className={styles.bulkButton}
        aria-label={t("선택 풀기")}
        title={t("선택 풀기")}
        onClick={done}
      >
        <Icon name="x" size={16} />
      </button>
    </div>
  );
}
