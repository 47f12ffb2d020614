"use client";

import { lazy, type ReactNode, Suspense, useState } from "react";
import type { Category } from "@/web/data/records";
import { useBudgetActions } from "@/web/ui/budget/useBudgetActions";
import { useNewCategoryForm } from "@/web/ui/budget/useNewCategoryForm";
import { ProgressBar } from "@/web/ui/elements/ProgressBar";
import { Button } from "@/web/ui/frame/Button";
import { EmptyState } from "@/web/ui/frame/EmptyState";
import { FloatBar } from "@/web/ui/frame/FloatBar";
import { MobileBar } from "@/web/ui/frame/MobileBar";
import { Overlay } from "@/web/ui/frame/Overlay";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Icon } from "@/web/ui/icons/Icon";
import { IconCircle } from "@/web/ui/icons/IconCircle";
import { Amount } from "@/web/ui/money/Amount";
import { AmountKeypad } from "@/web/ui/money/AmountKeypad";
import { parseAmountInput } from "@/web/ui/money/amountText";
import { currencyOf } from "@/web/ui/money/currencies";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { formatMoney } from "@/web/ui/money/formatMoney";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Categories.module.css";
import { type CategoryRow, type CategoryView, isOver } from "./categoryView";
import { storedAmountText } from "./InlineEditors";
import { DeleteDialog, IconPicker } from "./shared";

const MonthlyBudgetSheet = lazy(() =>
  import("@/web/ui/budget/MonthlyBudgetSheet").then((m) => ({ default: m.MonthlyBudgetSheet })),
);

/** The category screen on a narrow window: a list whose rows open a sheet, and an add sheet. */
export function NarrowCategories({
  view,
  placeholder,
}: {
  view: CategoryView | null;
  placeholder: ReactNode;
}) {
  const { t } = useTextAccessor();
  const [budgetOpen, setBudgetOpen] = useState(false);
  const [openId, setOpenId] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const open = view?.rows.find((row) => row.category.id === openId);
  return (
    <>
      <MobileBar title={t("카테고리 · 예산")} back="/app/settings" />
      <PageBody sub>
        {view ? (
          <>
            <MonthlyButton budget={view.budget} onOpen={() => setBudgetOpen(true)} />
            {view.rows.length === 0 ? (
              <EmptyState
                title={t("카테고리가 없어요")}
                action={
                  <Button variant="primary" height={44} onClick={() => setAdding(true)}>
                    {t("카테고리 추가")}
                  </Button>
                }
              />
            ) : (
              <ul aria-label={t("카테고리")} className={styles.narrowList}>
                {view.rows.map((row) => (
                  <li key={row.category.id}>
                    <NarrowRow row={row} onOpen={() => setOpenId(row.category.id)} />
                  </li>
                ))}
              </ul>
            )}
          </>
        ) : (
          placeholder
        )}
      </PageBody>
      <FloatBar back="/app/settings" onAdd={view ? () => setAdding(true) : undefined} />
      {budgetOpen && (
        <Suspense fallback={null}>
          <MonthlyBudgetSheet onClose={() => setBudgetOpen(false)} />
        </Suspense>
      )}
      {open && <CategorySheet key={open.category.id} row={open} onClose={() => setOpenId(null)} />}
      {adding && <AddSheet onClose={() => setAdding(false)} />}
    </>
  );
}

function MonthlyButton({ budget, onOpen }: { budget: number | null; onOpen: () => void }) {
  const { t } = useTextAccessor();
  const { currency } = useDisplayContext();
  return (
    <div className={styles.narrowMonthly}>
      <span className={styles.label}>{t("한 달 예산")}</span>
      <button
        type="button"
        className={`${styles.monthlyButton} ${budget ? "" : styles.emptyAmount}`}
        aria-label={
          budget
            ? t("한 달 예산 {amount}, 바꾸기", { amount: formatMoney(budget, currency) })
            : t("한 달 예산 정하기")
        }
        onClick={onOpen}
      >
        <Amount value={budget ?? 0} big />
      </button>
    </div>
  );
}

/**
 * One category, named in words by what it is: "식비, 쓴 돈 120,000원, 예산 100,000원"
 * (or "예산 없음"), not by the bare figures and bar it draws.
 */
function NarrowRow({ row, onOpen }: { row: CategoryRow; onOpen: () => void }) {
  const { t, locale } = useTextAccessor();
  const { currency } = useDisplayContext();
  const { category } = row;
  const name = categoryLabel(category.name, locale);
  const over = isOver(row);
  const label = [
    name,
    t("쓴 돈 {amount}", { amount: formatMoney(row.spent, currency) }),
    category.budget === null
      ? t("예산 없음")
      : t("예산 {amount}", { amount: formatMoney(category.budget, currency) }),
  ].join(", ");
  return (
    <button type="button" className={styles.narrowRow} onClick={onOpen}>
      {/* Named by its words alone; the figures it draws are for the eye. */}
      <span className={styles.srOnly}>{label}</span>
      <IconCircle name={category.icon} size={40} icon={18} />
      <span className={styles.narrowMain} aria-hidden="true">
        <span className={styles.narrowLine}>
          <span className={styles.name}>{name}</span>
          <span className={over ? styles.accent : styles.muted}>
            {over && row.left !== null ? (
              <Amount value={-row.left} sym={false} sign />
            ) : (
              <Amount value={row.spent} sym={false} />
            )}
          </span>
        </span>
        <ProgressBar value={row.used ?? 0} height={4} tone={over ? "accent" : "ink"} label={name} />
      </span>
      <span className={styles.narrowBudget} aria-hidden="true">
        {category.budget === null ? (
          <span className={styles.muted}>{t("정하기")}</span>
        ) : (
          <Amount value={category.budget} sym={false} />
        )}
      </span>
    </button>
  );
}

function CategorySheet({ row, onClose }: { row: CategoryRow; onClose: () => void }) {
  const { t, locale } = useTextAccessor();
  const { currency } = useDisplayContext();
  const { rename, setBudget, remove } = useBudgetActions();
  const { category } = row;
  const name = categoryLabel(category.name, locale);
  const [renaming, setRenaming] = useState(false);
  const [typedName, setTypedName] = useState(category.name);
  const [text, setText] = useState(storedAmountText(category.budget));
  const [busy, setBusy] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const typed = parseAmountInput(text);

  async function save() {
    if (busy) return;
    setBusy(true);
    const next = typedName.trim();
    if (renaming && next !== "" && next !== category.name && !(await rename(category.id, next))) {
      setBusy(false);
      return;
    }
    if (typed !== category.budget && !(await setBudget(category.id, typed))) {
      setBusy(false);
      return;
    }
    setBusy(false);
    onClose();
  }

  const removeAndClose = async (target: Category) => {
    const done = await remove(target);
    if (done) onClose();
    return done;
  };

  return (
    <Overlay label={name} onClose={onClose}>
      <div className={styles.sheetHead}>
        {renaming ? (
          <input
            className={styles.sheetName}
            aria-label={t("이름")}
            maxLength={20}
            autoComplete="off"
            // biome-ignore lint/a11y/noAutofocus: rename mode starts in the name
            autoFocus
            value={typedName}
            onChange={(event) => setTypedName(event.target.value)}
          />
        ) : (
          <h2 className={styles.sheetTitle}>{name}</h2>
        )}
        <button
          type="button"
          className={styles.close}
          aria-label={t("닫기")}
          title={t("닫기")}
          onClick={onClose}
        >
          <Icon name="x" size={20} />
        </button>
      </div>
      <div className={styles.sheetBody} aria-live="polite">
        {text === "" ? (
          <p className={styles.noBudget}>{t("예산 없음")}</p>
        ) : (
          <p>
            <Amount value={typed ?? 0} big />
          </p>
        )}
        <p className={styles.muted}>
          {t("쓴 돈 {amount}", { amount: formatMoney(row.spent, currency) })}
        </p>
      </div>
      <AmountKeypad value={text} onChange={setText} decimals={currencyOf(currency).decimals} />
      <div className={styles.sheetButtons}>
        <Button
          variant="secondary"
          height={48}
          disabled={renaming}
          onClick={() => setRenaming(true)}
        >
          {t("이름 바꾸기")}
        </Button>
        <Button variant="danger" height={48} onClick={() => setDeleting(true)}>
          {t("지우기")}
        </Button>
      </div>
      <Button variant="primary" height={54} block loading={busy} onClick={() => void save()}>
        {t("저장")}
      </Button>
      {deleting && (
        <DeleteDialog
          category={category}
          remove={removeAndClose}
          onClose={() => setDeleting(false)}
        />
      )}
    </Overlay>
  );
}

function AddSheet({ onClose }: { onClose: () => void }) {
  const { t } = useTextAccessor();
  const form = useNewCategoryForm(onClose);
  return (
    <Overlay label={t("카테고리 추가")} onClose={onClose}>
      <div className={styles.sheetHead}>
        <h2 className={styles.sheetTitle}>{t("카테고리 추가")}</h2>
        <button
          type="button"
          className={styles.close}
          aria-label={t("닫기")}
          title={t("닫기")}
          onClick={onClose}
        >
          <Icon name="x" size={20} />
        </button>
      </div>
      <label className={styles.field}>
        <span className={styles.label}>{t("이름")}</span>
        <input
          className={styles.sheetName}
          placeholder={t("이름")}
          maxLength={20}
          autoComplete="off"
          value={form.name}
          onChange={(event) => form.setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter" && !event.nativeEvent.isComposing) {
              event.preventDefault();
              void form.submit();
            }
          }}
        />
      </label>
      <IconPicker value={form.icon} onChange={form.setIcon} />
      <Button
        variant="primary"
        height={54}
        block
        disabled={form.name.trim() === ""}
        loading={form.busy}
        onClick={() => void form.submit()}
      >
        {t("저장")}
      </Button>
    </Overlay>
  );
}
