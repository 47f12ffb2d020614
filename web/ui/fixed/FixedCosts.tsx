"use client";

import { type KeyboardEvent, type ReactNode, useEffect, useMemo, useRef } from "react";
import type { Who } from "@/web/data/records";
import { useCategories, useFixed } from "@/web/data/source";
import { OwnerBadge } from "@/web/ui/elements/OwnerBadge";
import { Toggle } from "@/web/ui/elements/Toggle";
import { useOwnerLabel } from "@/web/ui/elements/useOwnerLabel";
import { BackLink } from "@/web/ui/frame/BackLink";
import { Button } from "@/web/ui/frame/Button";
import { ChoiceMenu, type ChoiceTrigger } from "@/web/ui/frame/ChoiceMenu";
import { ConfirmDialog } from "@/web/ui/frame/ConfirmDialog";
import { EmptyState } from "@/web/ui/frame/EmptyState";
import { FloatBar } from "@/web/ui/frame/FloatBar";
import { markIntroContentReady } from "@/web/ui/frame/intro";
import { LoadError } from "@/web/ui/frame/LoadError";
import { Overlay } from "@/web/ui/frame/Overlay";
import { PageBody } from "@/web/ui/frame/PageBody";
import { SidePanel } from "@/web/ui/frame/SidePanel";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { Icon } from "@/web/ui/icons/Icon";
import { Amount } from "@/web/ui/money/Amount";
import { currencyOf } from "@/web/ui/money/currencies";
import { currencyOptions } from "@/web/ui/money/currencyOptions";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Fixed.module.css";
import {
  autoHint,
  buildFixedView,
  cycleLabel,
  type FixedForm,
  type FixedItem,
  type FixedView,
  groupedAmountText,
  ownerChoices,
} from "./fixedView";
import { type FixedEditor, useFixedEditor } from "./useFixedEditor";

const GROUP_TITLES = { left: "남은 것", paid: "낸 것" } as const;
const DAYS = Array.from({ length: 31 }, (_, index) => index + 1);

/** The household's fixed costs, split into still to pay and paid, with their editor. */
export function FixedCosts() {
  const wide = useIsWide();
  const { t } = useTextAccessor();
  const fixed = useFixed();
  const categories = useCategories();
  const editor = useFixedEditor();
  const view = useMemo(
    () => (fixed.data && categories.data ? buildFixedView(fixed.data, categories.data) : null),
    [fixed.data, categories.data],
  );
  const failed = !view && (fixed.error || categories.error);

  useEffect(() => {
    if (view || failed) markIntroContentReady();
  }, [view, failed]);

  const retry = () => {
    fixed.retry();
    categories.retry();
  };
  const body = view ? (
    wide ? (
      <WideList view={view} editor={editor} />
    ) : (
      <NarrowList view={view} editor={editor} />
    )
  ) : failed ? (
    <LoadError retry={retry} />
  ) : (
    <Skeleton rows={4} hero={false} />
  );

  return (
    <PageBody sub>
      {wide ? (
        <div className={styles.head}>
          <BackLink href="/app/settings" label={t("설정")} />
          <div className={styles.titleRow}>
            <h1 className={styles.title}>{t("고정비")}</h1>
            {view && view.count > 0 && (
              <>
                <span className={styles.headTotal}>
                  {t("매달")} <Amount value={view.total} />
                </span>
                <AddButton onClick={editor.openNew} />
              </>
            )}
          </div>
        </div>
      ) : (
        <div className={styles.narrowHead}>
          <Icon name="repeat" size={22} />
          <h1 className={styles.title}>{t("고정비")}</h1>
        </div>
      )}
      {body}
      {!wide && <FloatBar back="/app/settings" onAdd={view ? editor.openNew : undefined} />}
      {view && editor.form && (
        <EditorLayer view={view} editor={editor} form={editor.form} wide={wide} />
      )}
    </PageBody>
  );
}

function AddButton({ onClick }: { onClick: () => void }) {
  const { t } = useTextAccessor();
  return (
    <Button variant="primary" height={44} onClick={onClick}>
      <Icon name="plus" size={16} stroke={2.2} />
      {t("고정비 추가")}
    </Button>
  );
}

function Empty({ editor }: { editor: FixedEditor }) {
  const { t } = useTextAccessor();
  return (
    <EmptyState title={t("아직 고정비가 없어요")} action={<AddButton onClick={editor.openNew} />} />
  );
}

function WideList({ view, editor }: { view: FixedView; editor: FixedEditor }) {
  const { t, locale } = useTextAccessor();
  if (view.count === 0) return <Empty editor={editor} />;
  return (
    <div className={styles.table}>
      {view.groups.map((group) => (
        <section key={group.key} aria-label={t(GROUP_TITLES[group.key])} className={styles.group}>
          <div className={styles.groupHead}>
            <span>{t(GROUP_TITLES[group.key])}</span>
            <Amount value={group.total} sym={false} />
          </div>
          {group.items.map((item) => {
            const cycle = cycleLabel(item, t);
            return (
              <div
                key={item.id}
                className={`${styles.row} ${item.paid ? styles.paid : ""}`}
                aria-current={editor.form?.id === item.id ? "true" : undefined}
              >
                <span className={styles.day} role="img" aria-label={cycle} title={cycle}>
                  {item.day}
                </span>
                <button type="button" className={styles.name} onClick={() => editor.openEdit(item)}>
                  {categoryLabel(item.name, locale)}
                </button>
                <OwnerBadge who={item.who} slot />
                <span className={styles.category}>
                  {categoryLabel(item.categoryName, locale) ?? ""}
                </span>
                <Toggle
                  on={item.auto}
                  label={t("{name} 자동 기록", { name: item.name })}
                  onChange={(on) => void editor.setAuto(item, on)}
                />
                <span className={styles.amount}>
                  <Amount value={item.amount} sym={false} />
                </span>
              </div>
            );
          })}
        </section>
      ))}
    </div>
  );
}

function NarrowList({ view, editor }: { view: FixedView; editor: FixedEditor }) {
  const { t, locale } = useTextAccessor();
  const owner = useOwnerLabel();
  if (view.count === 0) return <Empty editor={editor} />;
  return (
    <>
      <p className={styles.label}>{t("매달")}</p>
      <p className={styles.bigTotal}>
        <Amount value={view.total} big />
      </p>
      {view.groups.map((group) => (
        <section key={group.key} className={styles.group}>
          <h2 className={styles.groupTitle}>{t(GROUP_TITLES[group.key])}</h2>
          {group.items.map((item: FixedItem) => (
            <button
              key={item.id}
              type="button"
              className={`${styles.item} ${item.paid ? styles.paid : ""}`}
              onClick={() => editor.openEdit(item)}
            >
              <span className={styles.dayBadge}>
                {item.day}
                <small>{t("일")}</small>
              </span>
              <span className={styles.itemText}>
                <span className={styles.itemName}>{categoryLabel(item.name, locale)}</span>
                <span className={styles.itemSub}>{owner(item.who)}</span>
              </span>
              <Amount value={item.amount} sym={false} />
            </button>
          ))}
        </section>
      ))}
    </>
  );
}

interface EditorProps {
  view: FixedView;
  editor: FixedEditor;
  form: FixedForm;
}

/** The editor as a side panel on wide windows and a sheet on narrow ones, with its delete dialog. */
function EditorLayer({ view, editor, form, wide }: EditorProps & { wide: boolean }) {
  const { t } = useTextAccessor();
  const title = form.id ? t("고정비 고치기") : t("고정비 추가");
  // While the delete question shows, Escape and the scrim leave the editor open.
  const gestureClose = () => {
    if (!editor.confirming) editor.close();
  };
  return (
    <>
      {wide ? (
        <SidePanel label={title} onClose={gestureClose}>
          <EditorBody view={view} editor={editor} form={form} title={title} panel />
        </SidePanel>
      ) : (
        <Overlay label={title} onClose={gestureClose}>
          <EditorBody view={view} editor={editor} form={form} title={title} panel={false} />
        </Overlay>
      )}
      {editor.confirming && (
        <ConfirmDialog
          title={t("이 고정비를 지울까요?")}
          confirmLabel={t("지우기")}
          danger
          onConfirm={editor.remove}
          onClose={editor.cancelRemove}
        />
      )}
    </>
  );
}

function EditorBody({
  view,
  editor,
  form,
  title,
  panel,
}: EditorProps & { title: string; panel: boolean }) {
  const { t } = useTextAccessor();
  const nameRef = useRef<HTMLInputElement>(null);
  const isNew = form.id === null;
  // A new cost starts in its name; the frame after opening, once the panel or sheet has taken the focus.
  useEffect(() => {
    if (!isNew) return;
    const frame = requestAnimationFrame(() => nameRef.current?.focus());
    return () => cancelAnimationFrame(frame);
  }, [isNew]);
  const saveOnEnter = (event: KeyboardEvent<HTMLInputElement>) => {
    if (panel && event.key === "Enter" && !event.nativeEvent.isComposing) {
      event.preventDefault();
      void editor.save();
    }
  };
  const nameInput = (
    <input
      className={styles.nameInput}
      aria-label={t("이름")}
      placeholder={t("이름")}
      maxLength={30}
      autoComplete="off"
      ref={nameRef}
      value={form.name}
      onChange={(event) => editor.patch({ name: event.target.value })}
      onKeyDown={saveOnEnter}
    />
  );
  const amount = (
    <div className={styles.amountLine}>
      <AmountField form={form} editor={editor} onKeyDown={saveOnEnter} />
      <CurrencyMenu form={form} editor={editor} />
    </div>
  );
  return (
    <div className={panel ? styles.panel : styles.sheet}>
      <div className={styles.editorHead}>
        {panel ? <h2 className={styles.editorTitle}>{title}</h2> : <span />}
        <button
          type="button"
          className={styles.close}
          onClick={editor.close}
          aria-label={t("닫기")}
          title={t("닫기")}
        >
          <Icon name="x" size={20} />
        </button>
      </div>
      {panel ? (
        <>
          <Field label={t("이름")}>{nameInput}</Field>
          <Field label={t("금액")}>{amount}</Field>
        </>
      ) : (
        <>
          {nameInput}
          <p className={styles.cycle}>{cycleLabel(form, t)}</p>
          {amount}
        </>
      )}
      <FormRows view={view} editor={editor} form={form} panel={panel} />
      <div className={styles.buttons}>
        <Button
          variant="primary"
          height={panel ? 50 : 54}
          block
          disabled={!editor.valid}
          loading={editor.saving}
          onClick={() => void editor.save()}
        >
          {t("저장")}
        </Button>
        {form.id && (
          <Button
            variant={panel ? "danger" : "ghost"}
            height={panel ? 50 : 44}
            block
            onClick={editor.askRemove}
          >
            {t("지우기")}
          </Button>
        )}
      </div>
    </div>
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    // biome-ignore lint/a11y/noLabelWithoutControl: the control inside names itself
    <label className={styles.field}>
      <span className={styles.fieldLabel}>{label}</span>
      {children}
    </label>
  );
}

function AmountField({
  form,
  editor,
  onKeyDown,
}: {
  form: FixedForm;
  editor: FixedEditor;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
}) {
  const { t } = useTextAccessor();
  const { prefix, suffix } = currencyOf(form.currency);
  const shown = groupedAmountText(form.amount);
  return (
    <span className={styles.amountField}>
      {prefix && <span className={styles.unit}>{prefix}</span>}
      <input
        className={styles.amountInput}
        aria-label={t("금액")}
        placeholder="0"
        inputMode={editor.decimals > 0 ? "decimal" : "numeric"}
        autoComplete="off"
        style={{ width: `${Math.max(1, shown.length)}ch` }}
        value={shown}
        onChange={(event) => editor.setAmount(event.target.value)}
        onKeyDown={onKeyDown}
      />
      {suffix && <span className={styles.unit}>{suffix}</span>}
    </span>
  );
}

function CurrencyMenu({ form, editor }: { form: FixedForm; editor: FixedEditor }) {
  const { t } = useTextAccessor();
  const { currency } = useDisplayContext();
  return (
    <ChoiceMenu
      label={t("통화")}
      options={currencyOptions(currency, t("가계부 통화"))}
      value={form.currency as ReturnType<typeof currencyOptions>[number]["value"]}
      onSelect={editor.setCurrency}
      align="end"
      trigger={(trigger) => (
        <button
          type="button"
          ref={trigger.ref}
          {...trigger.props}
          className={`${styles.currency} ${form.currency !== currency ? styles.currencyOther : ""}`}
          title={t("통화 {cur}, 눌러서 바꾸기", { cur: form.currency })}
          onClick={trigger.toggle}
        >
          {form.currency}
          <Icon name="chevDown" size={14} />
        </button>
      )}
    />
  );
}

function MenuButton({
  trigger,
  chevron,
  empty = false,
  children,
}: {
  trigger: ChoiceTrigger;
  chevron: boolean;
  empty?: boolean;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      ref={trigger.ref}
      {...trigger.props}
      className={`${styles.menuButton} ${empty ? styles.empty : ""}`}
      onClick={trigger.toggle}
    >
      {children}
      {chevron && <Icon name="chevDown" size={14} />}
    </button>
  );
}

function FormRows({ view, editor, form, panel }: EditorProps & { panel: boolean }) {
  const { t, locale } = useTextAccessor();
  const owner = useOwnerLabel();
  const { partnerName } = useDisplayContext();
  const chosen = view.categories.find((category) => category.id === form.categoryId);
  return (
    <div className={styles.rows}>
      {form.frequency === "monthly" ? (
        <Row label={t("나가는 날")}>
          <ChoiceMenu
            label={t("나가는 날")}
            align="end"
            options={DAYS.map((d) => ({ value: String(d), label: t("매달 {d}일", { d }) }))}
            value={String(form.day)}
            onSelect={(value) => editor.patch({ day: Number(value) })}
            trigger={(trigger) => (
              <MenuButton trigger={trigger} chevron={panel}>
                {t("매달 {d}일", { d: form.day })}
              </MenuButton>
            )}
          />
        </Row>
      ) : (
        <Row label={t("주기")}>
          <span className={styles.rowValue}>{cycleLabel(form, t)}</span>
        </Row>
      )}
      <Row label={t("누구")}>
        <ChoiceMenu<Who>
          label={t("누구")}
          align="end"
          options={ownerChoices(partnerName !== null, form.who).map((who) => ({
            value: who,
            label: owner(who),
          }))}
          value={form.who}
          onSelect={(who) => editor.patch({ who })}
          trigger={(trigger) => (
            <MenuButton trigger={trigger} chevron={panel}>
              {owner(form.who)}
            </MenuButton>
          )}
        />
      </Row>
      <Row label={t("카테고리")}>
        <ChoiceMenu
          label={t("카테고리")}
          align="end"
          up
          options={view.categories.map((category) => ({
            value: category.id,
            label: categoryLabel(category.name, locale),
            icon: category.icon,
          }))}
          value={chosen?.id ?? ""}
          onSelect={(categoryId) => editor.patch({ categoryId })}
          trigger={(trigger) => (
            <MenuButton trigger={trigger} chevron={panel} empty={!chosen}>
              {chosen ? categoryLabel(chosen.name, locale) : t("고르기")}
            </MenuButton>
          )}
        />
      </Row>
      <Row label={t("자동 기록")} hint={panel ? autoHint(form, t) : undefined}>
        <Toggle on={form.auto} label={t("자동 기록")} onChange={(auto) => editor.patch({ auto })} />
      </Row>
    </div>
  );
}

function Row({
  label,
  hint,
  children,
}: {
  label: string;
  hint?: string | undefined;
  children: ReactNode;
}) {
  return (
    <div className={styles.formRow}>
      <span className={styles.rowLabel}>
        {label}
        {hint && <small className={styles.hint}>{hint}</small>}
      </span>
      {children}
    </div>
  );
}
