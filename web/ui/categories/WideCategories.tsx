"use client";

import {
  type KeyboardEvent,
  type PointerEvent,
  type ReactNode,
  useEffect,
  useRef,
  useState,
} from "react";
import type { Category } from "@/web/data/records";
import { useBudgetActions } from "@/web/ui/budget/useBudgetActions";
import { useNewCategoryForm } from "@/web/ui/budget/useNewCategoryForm";
import { ProgressBar } from "@/web/ui/elements/ProgressBar";
import { BackLink } from "@/web/ui/frame/BackLink";
import { Button } from "@/web/ui/frame/Button";
import { ChoiceMenu } from "@/web/ui/frame/ChoiceMenu";
import { ConfirmDialog } from "@/web/ui/frame/ConfirmDialog";
import { EmptyState } from "@/web/ui/frame/EmptyState";
import { Overlay } from "@/web/ui/frame/Overlay";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Icon } from "@/web/ui/icons/Icon";
import { IconCircle } from "@/web/ui/icons/IconCircle";
import { Amount } from "@/web/ui/money/Amount";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { formatMoney } from "@/web/ui/money/formatMoney";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Categories.module.css";
import {
  allocationFill,
  allocationLabel,
  barLabel,
  type CategoryRow,
  type CategoryView,
  displayOrder,
  dragIndex,
  isOver,
  moveTo,
  sameOrder,
} from "./categoryView";
import { type EditEnd, InlineAmount, InlineName } from "./InlineEditors";
import { DeleteDialog, IconPicker, settled } from "./shared";

type Editing = { kind: "monthly" } | { kind: "budget" | "name"; id: string } | null;
type Asking =
  | { kind: "merge" | "pick"; from: Category; into?: Category }
  | { kind: "delete"; from: Category }
  | null;

const gripId = (id: string) => `category-grip-${id}`;
const budgetId = (id: string) => `category-budget-${id}`;
const moreId = (id: string) => `category-more-${id}`;
const MONTHLY_ID = "category-monthly";

/** Focuses an element by id on the next frame, once the editor that hid it is gone. */
function focusLater(id: string) {
  requestAnimationFrame(() => document.getElementById(id)?.focus());
}

/** The category screen on a wide window: a table with inline editors and drag or keyboard reordering. */
export function WideCategories({
  view,
  placeholder,
}: {
  view: CategoryView | null;
  placeholder: ReactNode;
}) {
  const { t } = useTextAccessor();
  const [adding, setAdding] = useState(false);
  return (
    <PageBody>
      <BackLink href="/app/settings" label={t("설정")} />
      <div className={styles.titleRow}>
        <h1 className={styles.title}>{t("카테고리 · 예산")}</h1>
        <Button
          variant="primary"
          height={44}
          aria-expanded={adding}
          onClick={() => setAdding(true)}
        >
          <Icon name="plus" size={16} stroke={2.2} />
          {t("카테고리 추가")}
        </Button>
      </div>
      {view ? <Table view={view} adding={adding} setAdding={setAdding} /> : placeholder}
    </PageBody>
  );
}

function Table({
  view,
  adding,
  setAdding,
}: {
  view: CategoryView;
  adding: boolean;
  setAdding: (open: boolean) => void;
}) {
  const { t } = useTextAccessor();
  const actions = useBudgetActions();
  const [editing, setEditing] = useState<Editing>(null);
  const [asking, setAsking] = useState<Asking>(null);
  const [dragging, setDragging] = useState<{ id: string; order: string[] } | null>(null);
  const [saving, setSaving] = useState<string[] | null>(null);
  const [focusGrip, setFocusGrip] = useState<string | null>(null);
  const listRef = useRef<HTMLOListElement>(null);

  const serverOrder = view.rows.map((row) => row.category.id);
  const order = displayOrder(serverOrder, dragging?.order ?? null, saving);
  const byId = new Map(view.rows.map((row) => [row.category.id, row]));
  const rows = order
    .map((id) => byId.get(id))
    .filter((row): row is CategoryRow => row !== undefined);

  useEffect(() => {
    if (!focusGrip) return;
    document.getElementById(gripId(focusGrip))?.focus();
    setFocusGrip(null);
  }, [focusGrip]);

  async function saveOrder(ids: string[]) {
    if (sameOrder(ids, serverOrder)) return;
    setSaving(ids);
    await actions.reorder(ids);
    setSaving(null);
  }

  const grip = {
    onPointerDown(event: PointerEvent<HTMLButtonElement>, id: string) {
      if (event.button !== 0) return;
      event.preventDefault();
      event.currentTarget.focus();
      event.currentTarget.setPointerCapture(event.pointerId);
      setDragging({ id, order });
    },
    onPointerMove(event: PointerEvent<HTMLButtonElement>) {
      if (!dragging || !listRef.current) return;
      const middles = [...listRef.current.querySelectorAll<HTMLElement>("[data-category-id]")]
        .filter((item) => item.dataset.categoryId !== dragging.id)
        .map((item) => {
          const box = item.getBoundingClientRect();
          return box.top + box.height / 2;
        });
      const next = moveTo(dragging.order, dragging.id, dragIndex(event.clientY, middles));
      if (!sameOrder(next, dragging.order)) setDragging({ id: dragging.id, order: next });
    },
    onPointerUp() {
      if (!dragging) return;
      setDragging(null);
      void saveOrder(dragging.order);
    },
    onPointerCancel() {
      setDragging(null);
    },
    onKeyDown(event: KeyboardEvent<HTMLButtonElement>, id: string) {
      if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
      event.preventDefault();
      const index = order.indexOf(id);
      const target = index + (event.key === "ArrowUp" ? -1 : 1);
      if (target < 0 || target >= order.length) return;
      const next = moveTo(order, id, target);
      setFocusGrip(id);
      void saveOrder(next);
    },
  };

  function endEdit(how: EditEnd, focusId: string) {
    setEditing(null);
    if (how !== "blur") focusLater(focusId);
  }

  return (
    <>
      <Allocation
        view={view}
        editing={editing?.kind === "monthly"}
        setEditing={setEditing}
        onEnd={endEdit}
      />
      {rows.length === 0 && !adding ? (
        <EmptyState
          title={t("카테고리가 없어요")}
          action={
            <Button variant="primary" height={44} onClick={() => setAdding(true)}>
              {t("카테고리 추가")}
            </Button>
          }
        />
      ) : (
        <ol ref={listRef} aria-label={t("카테고리")} className={styles.list}>
          {rows.map((row) => (
            <Row
              key={row.category.id}
              row={row}
              dragged={dragging?.id === row.category.id}
              canMerge={rows.length >= 2}
              editing={
                editing && "id" in editing && editing.id === row.category.id ? editing.kind : null
              }
              setEditing={setEditing}
              onEnd={endEdit}
              grip={grip}
              ask={setAsking}
            />
          ))}
        </ol>
      )}
      {adding && <AddRow onClose={() => setAdding(false)} />}
      {asking?.kind === "pick" && (
        <MergePicker
          from={asking.from}
          rows={rows}
          onClose={() => setAsking(null)}
          onPick={(into) => setAsking({ kind: "merge", from: asking.from, into })}
        />
      )}
      {asking?.kind === "merge" && asking.into && (
        <MergeDialog from={asking.from} into={asking.into} onClose={() => setAsking(null)} />
      )}
      {asking?.kind === "delete" && (
        <DeleteDialog
          category={asking.from}
          remove={actions.remove}
          onClose={() => setAsking(null)}
        />
      )}
    </>
  );
}

function Allocation({
  view,
  editing,
  setEditing,
  onEnd,
}: {
  view: CategoryView;
  editing: boolean;
  setEditing: (editing: Editing) => void;
  onEnd: (how: EditEnd, focusId: string) => void;
}) {
  const { t } = useTextAccessor();
  const { currency } = useDisplayContext();
  const { setMonthly } = useBudgetActions();
  const money = (amount: number) => formatMoney(amount, currency);
  const fill = allocationFill(view);
  const label = allocationLabel(view, money, t);
  const over = view.unallocated !== null && view.unallocated < 0;
  return (
    <section className={styles.allocation}>
      <div className={styles.monthly}>
        <span className={styles.label}>{t("한 달 예산")}</span>
        {editing ? (
          <span className={styles.bigEditor}>
            <InlineAmount
              label={t("한 달 예산")}
              current={view.budget}
              clearable={false}
              onSave={(value) => {
                if (value !== null && value > 0) void setMonthly(value);
              }}
              onEnd={(how) => onEnd(how, MONTHLY_ID)}
            />
          </span>
        ) : (
          <button
            id={MONTHLY_ID}
            type="button"
            className={`${styles.monthlyButton} ${view.budget ? "" : styles.emptyAmount}`}
            title={t("한 달 예산 바꾸기")}
            onClick={() => setEditing({ kind: "monthly" })}
          >
            <Amount value={view.budget ?? 0} big />
          </button>
        )}
      </div>
      <div className={styles.split}>
        <div className={styles.allocationBar} role="img" aria-label={label} title={label}>
          {fill > 0 && <span className={styles.assigned} style={{ width: `${fill * 100}%` }} />}
          {fill < 1 && <span className={styles.rest} style={{ width: `${(1 - fill) * 100}%` }} />}
        </div>
        <p className={styles.legend}>
          <span>
            {t("나눈 돈")} <strong>{money(view.allocated)}</strong>
          </span>
          {view.unallocated !== null &&
            (over ? (
              <span className={styles.accent}>
                {t("더 나눈 돈")} {formatMoney(-view.unallocated, currency, true)}
              </span>
            ) : (
              <span>
                {t("안 나눈 돈")} {money(view.unallocated)}
              </span>
            ))}
        </p>
      </div>
    </section>
  );
}

interface GripHandlers {
  onPointerDown(event: PointerEvent<HTMLButtonElement>, id: string): void;
  onPointerMove(event: PointerEvent<HTMLButtonElement>): void;
  onPointerUp(): void;
  onPointerCancel(): void;
  onKeyDown(event: KeyboardEvent<HTMLButtonElement>, id: string): void;
}

function Row({
  row,
  dragged,
  canMerge,
  editing,
  setEditing,
  onEnd,
  grip,
  ask,
}: {
  row: CategoryRow;
  dragged: boolean;
  canMerge: boolean;
  editing: "budget" | "name" | "monthly" | null;
  setEditing: (editing: Editing) => void;
  onEnd: (how: EditEnd, focusId: string) => void;
  grip: GripHandlers;
  ask: (asking: Asking) => void;
}) {
  const { t, locale } = useTextAccessor();
  const { currency } = useDisplayContext();
  const { rename, setBudget } = useBudgetActions();
  const { category } = row;
  const { id } = category;
  const name = categoryLabel(category.name, locale);
  const money = (amount: number) => formatMoney(amount, currency);
  const over = isOver(row);
  const options = [
    { value: "rename", label: t("이름 바꾸기"), icon: "pen" },
    ...(canMerge ? [{ value: "merge", label: t("합치기"), icon: "repeat" }] : []),
    { value: "delete", label: t("지우기"), icon: "trash", danger: true },
  ];
  return (
    <li data-category-id={id} className={`${styles.row} ${dragged ? styles.dragged : ""}`}>
      <button
        id={gripId(id)}
        type="button"
        className={styles.grip}
        aria-label={t("{name} 순서 바꾸기", { name })}
        title={t("끌거나 ↑↓ 로 순서 바꾸기")}
        onPointerDown={(event) => grip.onPointerDown(event, id)}
        onPointerMove={grip.onPointerMove}
        onPointerUp={grip.onPointerUp}
        onPointerCancel={grip.onPointerCancel}
        onKeyDown={(event) => grip.onKeyDown(event, id)}
      >
        <Icon name="grip" size={18} />
      </button>
      <IconCircle name={category.icon} size={44} icon={20} />
      <div className={styles.nameCell}>
        {editing === "name" ? (
          <InlineName
            label={t("{name} 이름", { name })}
            stored={category.name}
            onSave={(next) => void rename(id, next)}
            onEnd={(how) => onEnd(how, moreId(id))}
          />
        ) : (
          <>
            <span className={styles.name} title={name}>
              {name}
            </span>
            <ProgressBar
              value={row.used ?? 0}
              height={6}
              tone={over ? "accent" : "ink"}
              label={barLabel(row, name, money, t)}
            />
          </>
        )}
      </div>
      <span className={`${styles.num} ${over ? styles.accent : ""}`}>
        {row.left !== null &&
          (over ? (
            <Amount value={-row.left} sym={false} sign />
          ) : (
            <Amount value={row.left} sym={false} />
          ))}
      </span>
      <span className={styles.num}>
        <Amount value={row.spent} sym={false} />
      </span>
      <span className={styles.pillCell}>
        {editing === "budget" ? (
          <InlineAmount
            label={t("{name} 예산", { name })}
            placeholder={t("없음")}
            current={category.budget}
            clearable
            onSave={(value) => void setBudget(id, value)}
            onEnd={(how) => onEnd(how, budgetId(id))}
          />
        ) : (
          <button
            id={budgetId(id)}
            type="button"
            className={`${styles.pill} ${category.budget === null ? styles.pillEmpty : ""}`}
            aria-label={
              category.budget === null
                ? undefined
                : t("{name} 예산 {amount}, 바꾸기", { name, amount: money(category.budget) })
            }
            onClick={() => setEditing({ kind: "budget", id })}
          >
            {category.budget === null ? t("예산 정하기") : <Amount value={category.budget} />}
          </button>
        )}
      </span>
      <ChoiceMenu
        label={t("{name} 더 보기", { name })}
        options={options}
        align="end"
        onSelect={(choice) => {
          if (choice === "rename") setEditing({ kind: "name", id });
          else if (choice === "merge") ask({ kind: "pick", from: category });
          else ask({ kind: "delete", from: category });
        }}
        trigger={(trigger) => (
          <button
            id={moreId(id)}
            type="button"
            ref={trigger.ref}
            {...trigger.props}
            className={styles.more}
            aria-label={t("{name} 더 보기", { name })}
            title={t("더 보기")}
            onClick={trigger.toggle}
          >
            <Icon name="more" size={18} />
          </button>
        )}
      />
    </li>
  );
}

function MergePicker({
  from,
  rows,
  onPick,
  onClose,
}: {
  from: Category;
  rows: readonly CategoryRow[];
  onPick: (into: Category) => void;
  onClose: () => void;
}) {
  const { t, locale } = useTextAccessor();
  const title = t("{name} 합치기", { name: categoryLabel(from.name, locale) });
  return (
    <Overlay mode="dialog" label={title} width={380} onClose={onClose}>
      <h2 className={styles.sheetTitle}>{title}</h2>
      <div className={styles.pickList}>
        {rows
          .filter((row) => row.category.id !== from.id)
          .map(({ category }) => (
            <button
              key={category.id}
              type="button"
              className={styles.pick}
              onClick={() => onPick(category)}
            >
              <IconCircle name={category.icon} size={40} icon={18} />
              <span>{categoryLabel(category.name, locale)}</span>
            </button>
          ))}
      </div>
    </Overlay>
  );
}

function MergeDialog({
  from,
  into,
  onClose,
}: {
  from: Category;
  into: Category;
  onClose: () => void;
}) {
  const { t, locale } = useTextAccessor();
  const { merge } = useBudgetActions();
  return (
    <ConfirmDialog
      title={t("{from} 카테고리를 {into}에 합칠까요?", {
        from: categoryLabel(from.name, locale),
        into: categoryLabel(into.name, locale),
      })}
      confirmLabel={t("합치기")}
      danger
      onConfirm={() => settled(merge(from, into))}
      onClose={onClose}
    />
  );
}

function AddRow({ onClose }: { onClose: () => void }) {
  const { t } = useTextAccessor();
  const form = useNewCategoryForm(onClose);
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    // Smoothly, unless the person asked for less motion.
    const still = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
    ref.current?.scrollIntoView({ block: "nearest", behavior: still ? "auto" : "smooth" });
  }, []);
  return (
    // biome-ignore lint/a11y/noStaticElementInteractions: Escape anywhere in the row closes it
    <div
      ref={ref}
      className={styles.addRow}
      onKeyDown={(event) => {
        if (event.key === "Escape") {
          event.preventDefault();
          onClose();
        }
      }}
    >
      <div className={styles.addLine}>
        <IconCircle name={form.icon} size={44} icon={20} />
        <input
          className={styles.addName}
          aria-label={t("이름")}
          placeholder={t("이름")}
          maxLength={20}
          autoComplete="off"
          // biome-ignore lint/a11y/noAutofocus: the row opens to type a name
          autoFocus
          value={form.name}
          onChange={(event) => form.setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter" && !event.nativeEvent.isComposing) {
              event.preventDefault();
              void form.submit();
            }
          }}
        />
        <Button variant="secondary" height={44} onClick={onClose}>
          {t("취소")}
        </Button>
        <Button
          variant="primary"
          height={44}
          disabled={form.name.trim() === ""}
          loading={form.busy}
          onClick={() => void form.submit()}
        >
          {t("추가")}
        </Button>
      </div>
      <IconPicker value={form.icon} onChange={form.setIcon} />
    </div>
  );
}
