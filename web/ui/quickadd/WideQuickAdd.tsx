"use client";

import { type KeyboardEvent, useEffect, useRef, useState } from "react";
import type { EntryKind } from "@/web/data/records";
import { useOwnerLabel } from "@/web/ui/elements/useOwnerLabel";
import { Button } from "@/web/ui/frame/Button";
import { Overlay } from "@/web/ui/frame/Overlay";
import { useShortcutLabel } from "@/web/ui/frame/shortcutKeys";
import { parseAmountLoose } from "@/web/ui/money/amountText";
import { currencyOf } from "@/web/ui/money/currencies";
import { currencyOptions } from "@/web/ui/money/currencyOptions";
import { formatNumber } from "@/web/ui/money/formatMoney";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { DateMenu, relativeDayLabel } from "./DateMenu";
import { FrequentChips } from "./FrequentChips";
import { MenuButton } from "./MenuButton";
import { roundToDecimals } from "./parseLine";
import styles from "./QuickAdd.module.css";
import {
  AMOUNT_MAX,
  type EntryValues,
  effectiveValues,
  type FrequentItem,
  KIND_LABELS,
  KINDS,
  NAME_MAX,
  NO_CATEGORY,
  type Overrides,
  ownAmountOf,
  plainNumber,
  wideCarriedStart,
  wideEditStart,
} from "./quickAddRules";
import type { QuickAddFormProps } from "./useQuickAddModel";

type CellKey = "amount" | "name";

interface CellEditor {
  key: CellKey;
  text: string;
}

function isComposing(event: KeyboardEvent): boolean {
  return event.nativeEvent.isComposing || event.keyCode === 229;
}

function onButtonOrLink(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest("button, a") !== null;
}

/** The wide quick-add dialog: one typed line, cells that override what it says, frequent items. */
export function WideQuickAdd({ model, onClose, carried, typedAhead, onValues }: QuickAddFormProps) {
  const { t, locale } = useTextAccessor();
  const oneMoreKey = useShortcutLabel("↵");
  const owner = useOwnerLabel();
  const lineRef = useRef<HTMLInputElement>(null);
  const editing = model.editing;

  // The sheet is keyed by the entry, so the form starts once per opened entry.
  const [start] = useState(() => {
    if (carried) {
      const begun = wideCarriedStart(
        carried,
        (line, currency) => model.parse(line, carried.kind, currency),
        { currency: model.currency, today: model.today },
      );
      return { kind: carried.kind, ...begun };
    }
    if (!editing) {
      return { kind: "expense" as EntryKind, line: typedAhead, overrides: {} as Overrides };
    }
    const own = ownAmountOf(editing, model.currency);
    const begun = wideEditStart(editing, own, (line, currency) =>
      model.parse(line, editing.kind, currency),
    );
    return { kind: editing.kind, ...begun };
  });

  const [chosenKind, setKind] = useState<EntryKind>(start.kind);
  const [line, setLine] = useState(start.line);
  const [allOverrides, setOverrides] = useState<Overrides>(start.overrides);
  const [cell, setCell] = useState<CellEditor | null>(null);

  const currency = allOverrides.currency ?? model.currency;
  const decimals = currencyOf(currency).decimals;
  const parsed = model.parse(line, chosenKind, currency);
  // A kind word in a new entry's line ("월급 3000000 수입") chooses the kind as a tab would
  // (the parse already looked among that kind's categories), and a category picked for
  // another kind then gives way to the line's.
  const kind = !editing && parsed.kind !== null ? parsed.kind : chosenKind;
  const { categoryId: _unfit, ...fitting } = allOverrides;
  const overrides: Overrides =
    allOverrides.categoryId !== undefined && !model.categoryFits(kind, allOverrides.categoryId)
      ? fitting
      : allOverrides;
  const values = effectiveValues(kind, parsed, overrides, {
    currency: model.currency,
    today: model.today,
  });
  const presets = model.presetsOf(kind);
  const problem = model.limitProblem(values);
  useEffect(() => onValues(values));

  // Typing goes on after what was typed ahead.
  useEffect(() => {
    const field = lineRef.current;
    if (field && typedAhead) field.setSelectionRange(field.value.length, field.value.length);
  }, [typedAhead]);

  function focusLine() {
    requestAnimationFrame(() => lineRef.current?.focus());
  }

  /** A cell menu's choice becomes an override and hands the focus back to the line, where Enter saves. */
  function choose(change: (base: Overrides) => Overrides) {
    setOverrides(change);
    // At once, after the menu has given the focus back to its button: a key
    // pressed right after the choice already reaches the line.
    lineRef.current?.focus();
  }

  function changeKind(next: EntryKind) {
    setKind(next);
    if (overrides.categoryId !== undefined && !model.categoryFits(next, overrides.categoryId)) {
      setOverrides(({ categoryId: _dropped, ...rest }) => rest);
    }
  }

  function onTabKey(event: KeyboardEvent<HTMLButtonElement>) {
    if (event.key !== "ArrowRight" && event.key !== "ArrowLeft") return;
    event.preventDefault();
    const step = event.key === "ArrowRight" ? 1 : -1;
    const next = KINDS[(KINDS.indexOf(kind) + step + KINDS.length) % KINDS.length] as EntryKind;
    changeKind(next);
    const list = event.currentTarget.parentElement;
    list?.querySelector<HTMLElement>(`[data-kind="${next}"]`)?.focus();
  }

  /** The overrides after committing the open cell editor. */
  function committed(editor: CellEditor | null, base: Overrides): Overrides {
    if (!editor) return base;
    if (editor.key === "amount") {
      return { ...base, amount: roundToDecimals(parseAmountLoose(editor.text), decimals) };
    }
    return { ...base, name: editor.text.trim() };
  }

  function commitCell() {
    setOverrides((base) => committed(cell, base));
    setCell(null);
  }

  function submit(another: boolean, withOverrides: Overrides = overrides) {
    const toSave: EntryValues = effectiveValues(kind, parsed, withOverrides, {
      currency: model.currency,
      today: model.today,
    });
    const more = another && !editing;
    void model.save(toSave, () => {
      if (!more) {
        onClose();
        return;
      }
      setLine("");
      setOverrides((base) => (base.currency ? { currency: base.currency } : {}));
      setCell(null);
      focusLine();
    });
  }

  function onDialogKey(event: KeyboardEvent<HTMLDivElement>) {
    if (event.key !== "Enter" || isComposing(event) || event.defaultPrevented) return;
    const modified = event.metaKey || event.ctrlKey;
    if (onButtonOrLink(event.target) && !modified) return;
    event.preventDefault();
    submit(modified);
  }

  function onCellKey(event: KeyboardEvent<HTMLInputElement>) {
    if (isComposing(event)) return;
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      setCell(null);
    } else if (event.key === "Enter") {
      event.preventDefault();
      const next = committed(cell, overrides);
      setOverrides(next);
      setCell(null);
      submit(event.metaKey || event.ctrlKey, next);
    }
  }

  function choosePreset(item: FrequentItem) {
    const own = ownAmountOf(item, model.currency);
    setLine(`${item.name} ${plainNumber(own.amount)}`);
    setOverrides((base) => ({
      ...base,
      amount: own.amount,
      currency: own.currency,
      name: item.name,
      categoryId: item.categoryId,
      who: item.who,
    }));
    focusLine();
  }

  function chooseCurrency(next: string) {
    choose((base) => ({
      ...base,
      currency: next,
      ...(base.amount !== undefined
        ? { amount: roundToDecimals(base.amount, currencyOf(next).decimals) }
        : {}),
    }));
  }

  const categoryName = model.categoryName(values.categoryId);
  const suggestion = parsed.suggested && overrides.categoryId === undefined && categoryName;
  const shownCategory = categoryName ? categoryLabel(categoryName, locale) : t("정리 필요");
  const foreign = currency !== model.currency;
  const currencyTitle = t("통화 {cur}, 눌러서 바꾸기", { cur: currency });

  return (
    <Overlay
      mode="modal"
      width={760}
      label={t("기록하기")}
      onClose={onClose}
      className={styles.wideCard}
    >
      {/* biome-ignore lint/a11y/noStaticElementInteractions: Enter anywhere in the dialog saves; the controls inside are the keyboard targets */}
      <div className={styles.wide} onKeyDown={onDialogKey}>
        <header className={styles.wideHead}>
          <h2 className={styles.srOnly}>{t("기록하기")}</h2>
          <div role="tablist" aria-label={t("종류")} className={styles.tabs}>
            {KINDS.map((each) => (
              <button
                key={each}
                type="button"
                role="tab"
                data-kind={each}
                aria-selected={kind === each}
                tabIndex={kind === each ? 0 : -1}
                className={styles.tab}
                onClick={() => changeKind(each)}
                onKeyDown={onTabKey}
              >
                {t(KIND_LABELS[each])}
              </button>
            ))}
          </div>
          {/* Shows its key; named by what it does (the key is for the eye only). */}
          <button type="button" className={styles.esc} onClick={onClose}>
            <span aria-hidden="true">esc</span>
            <span className={styles.srOnly}>{t("닫기")}</span>
          </button>
        </header>

        <input
          ref={lineRef}
          className={styles.line}
          aria-label={t("한 줄 기록")}
          placeholder={t("점심 12000 공동")}
          autoComplete="off"
          spellCheck={false}
          // biome-ignore lint/a11y/noAutofocus: the dialog exists to type this line
          autoFocus
          value={line}
          onChange={(event) => setLine(event.target.value)}
        />

        <div className={styles.cells}>
          <div className={styles.cell}>
            <span className={styles.cellLabel} id="qa-amount">
              {t("금액")}
            </span>
            {cell?.key === "amount" ? (
              <input
                className={styles.cellInput}
                aria-labelledby="qa-amount"
                inputMode="decimal"
                autoComplete="off"
                // biome-ignore lint/a11y/noAutofocus: the editor opens on the cell the person clicked
                autoFocus
                value={cell.text}
                onChange={(event) => setCell({ key: "amount", text: event.target.value })}
                onBlur={commitCell}
                onKeyDown={onCellKey}
              />
            ) : (
              <button
                type="button"
                className={`${styles.cellValue} ${values.amount > 0 ? "" : styles.muted}`}
                aria-labelledby="qa-amount qa-amount-value"
                id="qa-amount-value"
                onClick={() =>
                  setCell({
                    key: "amount",
                    text:
                      values.amount > 0
                        ? formatNumber(values.amount, currency).replaceAll(",", "")
                        : "",
                  })
                }
              >
                {values.amount > AMOUNT_MAX
                  ? t("너무 커요")
                  : values.amount > 0
                    ? formatNumber(values.amount, currency)
                    : "0"}
              </button>
            )}
          </div>

          <div className={styles.cell}>
            <span className={styles.cellLabel}>{t("통화")}</span>
            <MenuButton
              up
              label={t("통화")}
              options={currencyOptions(model.currency, t("가계부 통화"))}
              value={currency as ReturnType<typeof currencyOptions>[number]["value"]}
              onSelect={chooseCurrency}
              name={currencyTitle}
              title={currencyTitle}
              className={`${styles.cellValue} ${foreign ? styles.highlight : ""}`}
            >
              {currency}
            </MenuButton>
          </div>

          <div className={styles.cell}>
            <span className={styles.cellLabel}>{t("카테고리")}</span>
            <MenuButton
              up
              label={t("카테고리")}
              options={model.categoryOptions(kind)}
              value={values.categoryId ?? NO_CATEGORY}
              onSelect={(id) =>
                choose((base) => ({ ...base, categoryId: id === NO_CATEGORY ? null : id }))
              }
              name={`${t("카테고리")} ${shownCategory}${suggestion ? ` (${t("추천")})` : ""}`}
              className={`${styles.cellValue} ${categoryName ? "" : styles.muted}`}
            >
              {shownCategory}
              {suggestion && <span className={styles.badge}>{t("추천")}</span>}
            </MenuButton>
          </div>

          <div className={styles.cell}>
            <span className={styles.cellLabel}>{t("누구")}</span>
            <MenuButton
              up
              label={t("누구")}
              options={model.whoOptions}
              value={values.who}
              onSelect={(who) => choose((base) => ({ ...base, who }))}
              name={`${t("누구")} ${owner(values.who)}`}
              className={styles.cellValue}
            >
              {owner(values.who)}
            </MenuButton>
          </div>

          <div className={styles.cell}>
            <span className={styles.cellLabel}>{t("날짜")}</span>
            <DateMenu
              value={values.date}
              today={model.today}
              onChange={(date) => choose((base) => ({ ...base, date }))}
              trigger={({ toggle, props, ref }) => (
                <button
                  type="button"
                  ref={ref}
                  {...props}
                  aria-label={`${t("날짜")} ${relativeDayLabel(values.date, model.today, t)}`}
                  className={styles.cellValue}
                  onClick={toggle}
                >
                  {relativeDayLabel(values.date, model.today, t)}
                </button>
              )}
            />
          </div>

          <div className={`${styles.cell} ${styles.cellWide}`}>
            <span className={styles.cellLabel} id="qa-name">
              {t("메모")}
            </span>
            {cell?.key === "name" ? (
              <input
                className={styles.cellInput}
                aria-labelledby="qa-name"
                autoComplete="off"
                maxLength={NAME_MAX}
                // biome-ignore lint/a11y/noAutofocus: the editor opens on the cell the person clicked
                autoFocus
                value={cell.text}
                onChange={(event) => setCell({ key: "name", text: event.target.value })}
                onBlur={commitCell}
                onKeyDown={onCellKey}
              />
            ) : (
              <button
                type="button"
                className={`${styles.cellValue} ${values.name ? "" : styles.muted}`}
                aria-labelledby="qa-name qa-name-value"
                id="qa-name-value"
                onClick={() => setCell({ key: "name", text: values.name })}
              >
                {values.name || t("없음")}
              </button>
            )}
          </div>
        </div>

        {problem && (
          <p className={styles.problem} role="alert">
            {problem}
          </p>
        )}

        <FrequentChips
          items={presets}
          currency={model.currency}
          onChoose={choosePreset}
          className={styles.chips}
        />

        <footer className={styles.wideFoot}>
          <span className={styles.hint}>
            {editing ? "tab" : t("tab · {key} 하나 더", { key: oneMoreKey })}
          </span>
          <Button
            height={44}
            disabled={!(values.amount > 0) || problem !== null}
            loading={model.saving}
            onClick={() => submit(false)}
          >
            {t("저장")}
            <span aria-hidden="true" className={styles.glyph}>
              ↵
            </span>
          </Button>
        </footer>
      </div>
    </Overlay>
  );
}
