"use client";

import Link from "next/link";
import { useRouter } from "next/navigation";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { EntriesPatch } from "@/web/data/dataSource";
import { monthDayOf, useActions, useCategories, useUnsorted } from "@/web/data/source";
import { buildSortView, type SortItem } from "@/web/ledger/ledgerView";
import { useOwnerLabel } from "@/web/ui/elements/useOwnerLabel";
import { Button } from "@/web/ui/frame/Button";
import { ChoiceMenu } from "@/web/ui/frame/ChoiceMenu";
import { isInsideModal, isTextEntry } from "@/web/ui/frame/domChecks";
import { EmptyState } from "@/web/ui/frame/EmptyState";
import { markIntroContentReady } from "@/web/ui/frame/intro";
import { LoadError } from "@/web/ui/frame/LoadError";
import { Overlay } from "@/web/ui/frame/Overlay";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { reportSaveFailure } from "@/web/ui/frame/saveFailure";
import { useShortcutLabel } from "@/web/ui/frame/shortcutKeys";
import { showToast } from "@/web/ui/frame/toasts";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { Icon } from "@/web/ui/icons/Icon";
import { Amount } from "@/web/ui/money/Amount";
import type { CurrencyCode } from "@/web/ui/money/currencies";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Sort.module.css";

/** Quick choices per row on the wide layout, picked with the keys 1 to 4. */
export const QUICK_CHOICES = 4;
const LEDGER = "/app/ledger";

type Picks = ReadonlyMap<string, string>;

function pickOf(item: SortItem, picks: Picks): string | null {
  return picks.get(item.entry.id) ?? item.suggested;
}

/** The entries of each picked category, one request's worth each. */
function groupByPick(items: readonly SortItem[], picks: Picks): Map<string, string[]> {
  const groups = new Map<string, string[]>();
  for (const item of items) {
    const pick = pickOf(item, picks);
    if (pick === null) continue;
    groups.set(pick, [...(groups.get(pick) ?? []), item.entry.id]);
  }
  return groups;
}

/** The sorting inbox: every unsorted expense gets a category in as few actions as possible. */
export function SortInbox() {
  const { t } = useTextAccessor();
  const wide = useIsWide();
  const unsorted = useUnsorted();
  const categories = useCategories();
  const view = useMemo(
    () =>
      unsorted.data && categories.data ? buildSortView(unsorted.data, categories.data) : undefined,
    [unsorted.data, categories.data],
  );
  // Once items were shown the sorting layout stays, so the narrow one can close with its summary.
  const [started, setStarted] = useState(false);
  useEffect(() => {
    if (view && view.items.length > 0) setStarted(true);
  }, [view]);
  const loadError = unsorted.error || categories.error;
  useEffect(() => {
    if (view || loadError) markIntroContentReady();
  }, [view, loadError]);

  const retryUnsorted = unsorted.retry;
  const retryCategories = categories.retry;
  const retry = useCallback(() => {
    retryUnsorted();
    retryCategories();
  }, [retryUnsorted, retryCategories]);

  if (!view) {
    return (
      <PageBody sub>
        {loadError ? <LoadError retry={retry} /> : <Skeleton rows={5} hero={false} />}
      </PageBody>
    );
  }
  if (view.items.length === 0 && !started) {
    return (
      <PageBody sub>
        <EmptyState
          title={t("정리할 내역이 없어요")}
          action={
            <Button variant="secondary" height={44} href={LEDGER}>
              {t("내역으로")}
            </Button>
          }
        />
      </PageBody>
    );
  }
  return wide ? <WideSort items={view.items} /> : <NarrowSort items={view.items} />;
}

function useDateText(): (item: SortItem) => string {
  const { t } = useTextAccessor();
  return (item) => t("{m}월 {d}일", monthDayOf(item.entry.date));
}

function ItemAmount({ item }: { item: SortItem }) {
  const { original } = item.entry;
  return (
    <span className={styles.amount}>
      <Amount value={item.entry.amount} />
      {original && (
        <span className={styles.original}>
          <Amount value={original.amount} currency={original.currency as CurrencyCode} />
        </span>
      )}
    </span>
  );
}

function WideSort({ items }: { items: readonly SortItem[] }) {
  const { t, locale } = useTextAccessor();
  const saveKey = useShortcutLabel("↵");
  const router = useRouter();
  const actions = useActions();
  const dateText = useDateText();
  const [picks, setPicks] = useState<Picks>(new Map());
  const [activeId, setActiveId] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const listRef = useRef<HTMLDivElement>(null);
  const active = items.find((item) => item.entry.id === activeId) ?? items[0];
  const pickedCount = items.filter((item) => pickOf(item, picks) !== null).length;

  function focusRow(id: string) {
    setActiveId(id);
    listRef.current?.querySelector<HTMLElement>(`[data-item="${CSS.escape(id)}"]`)?.focus();
  }

  function choose(item: SortItem, categoryId: string) {
    setPicks((was) => new Map(was).set(item.entry.id, categoryId));
    if (item !== active) focusRow(item.entry.id);
  }

  function save() {
    const groups = groupByPick(items, picks);
    let count = 0;
    for (const ids of groups.values()) count += ids.length;
    if (count === 0) return;
    setSaving(true);
    const patches = [...groups].map(([categoryId, ids]) =>
      actions.updateEntries(ids, { categoryId } satisfies EntriesPatch),
    );
    Promise.all(patches).then(
      () => {
        showToast(t("{n}건을 저장했어요", { n: count }), "success");
        router.push(LEDGER);
      },
      (error: unknown) => {
        setSaving(false);
        reportSaveFailure(error, () => latestSave.current(), t, showToast);
      },
    );
  }
  const latestSave = useRef(save);
  latestSave.current = save;
  const keyState = useRef({ items, active, choose, focusRow });
  keyState.current = { items, active, choose, focusRow };

  useEffect(() => {
    function onKey(event: KeyboardEvent) {
      if (event.defaultPrevented) return;
      const focused = document.activeElement;
      if (isTextEntry(event.target as Element) || isTextEntry(focused)) return;
      if (isInsideModal(event.target as Element) || isInsideModal(focused)) return;
      const { items, active, choose, focusRow } = keyState.current;
      if ((event.metaKey || event.ctrlKey) && event.key === "Enter") {
        event.preventDefault();
        latestSave.current();
        return;
      }
      if (event.metaKey || event.ctrlKey || event.altKey || !active) return;
      const index = items.indexOf(active);
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        const next = items[index + (event.key === "ArrowDown" ? 1 : -1)];
        focusRow((next ?? active).entry.id);
      } else if (/^[1-4]$/.test(event.key)) {
        const choice = active.choices[Number(event.key) - 1];
        if (!choice) return;
        event.preventDefault();
        choose(active, choice.id);
      }
    }
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  return (
    <PageBody sub>
      <Link href={LEDGER} className={styles.back}>
        <Icon name="left" size={16} />
        {t("내역")}
      </Link>
      <h1 className={styles.title}>{t("정리할 내역 {n}건", { n: items.length })}</h1>
      <div ref={listRef} className={styles.list}>
        {items.map((item) => {
          const isActive = item === active;
          const pick = pickOf(item, picks);
          const quick = item.choices.slice(0, QUICK_CHOICES);
          const rest = item.choices.slice(QUICK_CHOICES);
          const restPick = rest.find((category) => category.id === pick);
          const name = categoryLabel(item.entry.name, locale) as string;
          return (
            // biome-ignore lint/a11y/useSemanticElements: a keyboard-driven row, not a form field set
            <div
              key={item.entry.id}
              role="group"
              tabIndex={isActive ? 0 : -1}
              aria-label={`${name} ${dateText(item)}`}
              data-item={item.entry.id}
              data-active={isActive || undefined}
              className={styles.row}
              onFocus={() => setActiveId(item.entry.id)}
            >
              <div className={styles.rowHead}>
                <span className={styles.name}>{name}</span>
                <span className={styles.date}>{dateText(item)}</span>
                <ItemAmount item={item} />
              </div>
              <div role="radiogroup" aria-label={t("카테고리")} className={styles.choices}>
                {quick.map((category, index) => (
                  // biome-ignore lint/a11y/useSemanticElements: a chip that reads as a radio choice
                  <button
                    key={category.id}
                    type="button"
                    role="radio"
                    aria-checked={pick === category.id}
                    aria-keyshortcuts={isActive ? String(index + 1) : undefined}
                    tabIndex={-1}
                    className={styles.choice}
                    onClick={(event) => {
                      event.stopPropagation();
                      choose(item, category.id);
                    }}
                  >
                    {/* Every row carries its keys (faint until active), so that activating a
                        row by pressing one of its chips never moves the chips under the
                        pointer (the click would land elsewhere and be lost). */}
                    <kbd className={styles.key} data-shown={isActive || undefined} aria-hidden>
                      {index + 1}
                    </kbd>
                    {categoryLabel(category.name, locale)}
                    {index === 0 && category.id === item.suggested && (
                      <span className={styles.badge}>{t("추천")}</span>
                    )}
                  </button>
                ))}
                {rest.length > 0 && (
                  <ChoiceMenu
                    label={t("다른 것")}
                    options={rest.map((category) => ({
                      value: category.id,
                      label: categoryLabel(category.name, locale) as string,
                      icon: category.icon,
                    }))}
                    value={restPick?.id}
                    onSelect={(id) => choose(item, id)}
                    trigger={(trigger) => (
                      <button
                        type="button"
                        ref={trigger.ref}
                        {...trigger.props}
                        tabIndex={-1}
                        className={styles.choice}
                        aria-pressed={restPick ? true : undefined}
                        onClick={(event) => {
                          event.stopPropagation();
                          trigger.toggle();
                        }}
                      >
                        {restPick ? (
                          <>
                            <Icon name="check" size={14} />
                            {categoryLabel(restPick.name, locale)}
                          </>
                        ) : (
                          t("다른 것")
                        )}
                        <Icon name="chevDown" size={14} />
                      </button>
                    )}
                  />
                )}
              </div>
            </div>
          );
        })}
      </div>
      <div className={styles.foot}>
        <span className={styles.hint}>{t("↑↓ 줄 이동 · 1~4 고르기")}</span>
        <Button
          height={48}
          disabled={saving || pickedCount === 0}
          aria-keyshortcuts="Meta+Enter Control+Enter"
          onClick={save}
        >
          {saving ? t("저장 중…") : t("{n}건 저장", { n: pickedCount })}
          <kbd className={styles.saveKey}>{saveKey}</kbd>
        </Button>
      </div>
    </PageBody>
  );
}

function NarrowSort({ items }: { items: readonly SortItem[] }) {
  const { t, locale } = useTextAccessor();
  const router = useRouter();
  const actions = useActions();
  const owner = useOwnerLabel();
  const dateText = useDateText();
  const [skipped, setSkipped] = useState<ReadonlySet<string>>(new Set());
  const [saved, setSaved] = useState(0);
  const [picks, setPicks] = useState<Picks>(new Map());
  const [saving, setSaving] = useState(false);
  const current = items.find((item) => !skipped.has(item.entry.id));
  const leave = useCallback(() => router.replace(LEDGER), [router]);

  useEffect(() => {
    if (!current && saved === 0 && !saving) leave();
  }, [current, saved, saving, leave]);

  function save(item: SortItem) {
    const pick = pickOf(item, picks);
    if (pick === null) return;
    setSaving(true);
    // Counted at once: the data source takes the entry off the list at once too.
    setSaved((n) => n + 1);
    actions.updateEntries([item.entry.id], { categoryId: pick }).then(
      () => setSaving(false),
      (error: unknown) => {
        setSaved((n) => n - 1);
        setSaving(false);
        reportSaveFailure(error, () => save(item), t, showToast);
      },
    );
  }

  if (!current) {
    if (saved === 0) return null;
    return (
      <Overlay mode="full" label={t("정리 끝")} onClose={leave}>
        <div className={styles.done}>
          <span className={styles.doneMark}>
            <Icon name="check" size={32} stroke={2.4} />
          </span>
          <h1 className={styles.title}>{t("다 정했어요")}</h1>
          <p className={styles.doneText}>{t("{n}건을 저장했어요", { n: saved })}</p>
          <Button block onClick={leave}>
            {t("확인")}
          </Button>
        </div>
      </Overlay>
    );
  }

  const pick = pickOf(current, picks);
  const total = items.length + saved;
  const position = saved + skipped.size + 1;
  return (
    <Overlay mode="full" label={t("정리")} onClose={leave}>
      <div className={styles.sheet}>
        <div className={styles.sheetHead}>
          <div>
            <h1 className={styles.title}>{t("정리")}</h1>
            <p className={styles.position}>
              {t("{total}건 중 {n}번째", { total, n: Math.min(position, total) })}
            </p>
          </div>
          <button type="button" className={styles.close} onClick={leave}>
            {t("닫기")}
          </button>
        </div>
        <div className={styles.card}>
          <p className={styles.cardName}>
            {categoryLabel(current.entry.name, locale)}
            <span className={styles.owner}>{owner(current.entry.who)}</span>
          </p>
          <div className={styles.cardRow}>
            <span>{t("금액")}</span>
            <ItemAmount item={current} />
          </div>
          <div className={styles.cardRow}>
            <span>{t("날짜")}</span>
            <span>{dateText(current)}</span>
          </div>
          <h2 className={styles.section}>{t("카테고리")}</h2>
          <div role="radiogroup" aria-label={t("카테고리")} className={styles.chips}>
            {current.choices.map((category, index) => (
              // biome-ignore lint/a11y/useSemanticElements: a chip that reads as a radio choice
              <button
                key={category.id}
                type="button"
                role="radio"
                aria-checked={pick === category.id}
                className={styles.choice}
                onClick={() => setPicks((was) => new Map(was).set(current.entry.id, category.id))}
              >
                {categoryLabel(category.name, locale)}
                {index === 0 && category.id === current.suggested && (
                  <span className={styles.badge}>{t("추천")}</span>
                )}
              </button>
            ))}
          </div>
        </div>
        <div className={styles.actions}>
          <Button block disabled={saving || pick === null} onClick={() => save(current)}>
            {saving ? t("저장 중…") : t("저장")}
          </Button>
          <Button
            variant="ghost"
            block
            disabled={saving}
            onClick={() => setSkipped((was) => new Set(was).add(current.entry.id))}
          >
            {t("건너뛰기")}
          </Button>
        </div>
      </div>
    </Overlay>
  );
}
