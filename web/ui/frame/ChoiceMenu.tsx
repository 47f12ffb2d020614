"use client";

import {
  type KeyboardEvent as ReactKeyboardEvent,
  type ReactNode,
  useEffect,
  useId,
  useRef,
  useState,
} from "react";
import { Icon } from "@/web/ui/icons/Icon";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./ChoiceMenu.module.css";
import { Overlay } from "./Overlay";
import { useIsWide } from "./useIsWide";

export interface ChoiceOption<V extends string = string> {
  value: V;
  /** Translated label. */
  label: string;
  icon?: string;
  danger?: boolean;
}

/** What the caller's trigger receives. */
export interface ChoiceTrigger {
  toggle(): void;
  open: boolean;
  /** Attributes for the trigger element (menu relation and state). */
  props: { "aria-haspopup": "menu"; "aria-expanded": boolean; "aria-controls"?: string };
  /** Wide screens return the focus here; attach it to the trigger element. */
  ref: (element: HTMLElement | null) => void;
}

export interface ChoiceMenuProps<V extends string = string> {
  /** Translated name of the menu (the sheet's title on narrow screens). */
  label: string;
  options: readonly ChoiceOption<V>[];
  /** With a value the menu is a single choice and the current option carries a check mark. */
  value?: V;
  onSelect: (value: V) => void;
  trigger: (trigger: ChoiceTrigger) => ReactNode;
  align?: "start" | "end";
  up?: boolean;
  /** Narrow sheet shows a "닫기" button. */
  closable?: boolean;
}

/** A menu of choices: a drop-down beside its trigger on wide screens, a bottom sheet on narrow ones. */
export function ChoiceMenu<V extends string = string>({
  label,
  options,
  value,
  onSelect,
  trigger,
  align = "start",
  up = false,
  closable = false,
}: ChoiceMenuProps<V>) {
  const wide = useIsWide();
  const { t } = useTextAccessor();
  const [open, setOpen] = useState(false);
  const menuId = useId();
  const triggerRef = useRef<HTMLElement | null>(null);
  const wrapRef = useRef<HTMLDivElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const single = value !== undefined;

  function close(returnFocus: boolean) {
    setOpen(false);
    if (returnFocus && wide) triggerRef.current?.focus();
  }

  function pick(option: ChoiceOption<V>) {
    close(true);
    onSelect(option.value);
  }

  // Wide: focus the selected option (else the first) and close on a press outside.
  useEffect(() => {
    if (!open || !wide) return;
    const items = [...(menuRef.current?.querySelectorAll<HTMLElement>("[data-choice]") ?? [])];
    const selected = items.find((item) => item.getAttribute("aria-checked") === "true");
    (selected ?? items[0])?.focus();
    function onPress(event: MouseEvent) {
      if (!wrapRef.current?.contains(event.target as Node)) setOpen(false);
    }
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open, wide]);

  function onMenuKey(event: ReactKeyboardEvent<HTMLDivElement>) {
    const items = [...(menuRef.current?.querySelectorAll<HTMLElement>("[data-choice]") ?? [])];
    const index = items.indexOf(document.activeElement as HTMLElement);
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      close(true);
    } else if (event.key === "Tab") {
      event.preventDefault();
      close(true);
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (items.length === 0) return;
      const step = event.key === "ArrowDown" ? 1 : -1;
      const next = index < 0 ? 0 : (index + step + items.length) % items.length;
      items[next]?.focus();
    }
  }

  const optionList = options.map((option) => {
    const current = single && option.value === value;
    return (
      <button
        key={option.value}
        type="button"
        {...(single ? { role: "menuitemradio", "aria-checked": current } : { role: "menuitem" })}
        data-choice=""
        className={`${styles.option} ${option.danger ? styles.danger : ""}`}
        onClick={() => pick(option)}
      >
        {option.icon && <Icon name={option.icon} size={18} />}
        <span className={styles.optionLabel}>{option.label}</span>
        {current && (
          <span className={styles.check}>
            <Icon name="check" size={18} stroke={2.2} />
          </span>
        )}
      </button>
    );
  });

  const triggerProps: ChoiceTrigger = {
    toggle: () => setOpen((was) => !was),
    open,
    props: {
      "aria-haspopup": "menu",
      "aria-expanded": open,
      "aria-controls": open ? menuId : undefined,
    },
    ref: (element) => {
      triggerRef.current = element;
    },
  };

  return (
    <div ref={wrapRef} className={styles.wrap}>
      {trigger(triggerProps)}
      {open && wide && (
        <div
          ref={menuRef}
          id={menuId}
          role="menu"
          aria-label={label}
          tabIndex={-1}
          className={[styles.menu, align === "end" ? styles.end : "", up ? styles.up : ""]
            .filter(Boolean)
            .join(" ")}
          onKeyDown={onMenuKey}
        >
          {optionList}
        </div>
      )}
      {open && !wide && (
        <Overlay mode="sheet" label={label} onClose={() => setOpen(false)}>
          <div className={styles.sheetHead}>
            <h2 className={styles.sheetTitle}>{label}</h2>
            {closable && (
              <button type="button" className={styles.close} onClick={() => setOpen(false)}>
                {t("닫기")}
              </button>
            )}
          </div>
          <div
            ref={menuRef}
            id={menuId}
            role="menu"
            aria-label={label}
            className={styles.sheetList}
          >
            {optionList}
          </div>
        </Overlay>
      )}
    </div>
  );
}
