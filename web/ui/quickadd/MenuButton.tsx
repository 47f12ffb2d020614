"use client";

import type { ReactNode } from "react";
import { ChoiceMenu, type ChoiceOption } from "@/web/ui/frame/ChoiceMenu";

export interface MenuButtonProps<V extends string> {
  /** The menu's name (the sheet's title on narrow screens). */
  label: string;
  /** The button's accessible name: the field and its current value. */
  name: string;
  title?: string;
  options: readonly ChoiceOption<V>[];
  value: V;
  onSelect(value: V): void;
  className?: string;
  align?: "start" | "end";
  /** Opens above the button (wide screens). */
  up?: boolean;
  children: ReactNode;
}

/** A field shown as a button that opens a single-choice menu of its values. */
export function MenuButton<V extends string>({
  label,
  name,
  title,
  options,
  value,
  onSelect,
  className,
  align,
  up,
  children,
}: MenuButtonProps<V>) {
  return (
    <ChoiceMenu
      label={label}
      options={options}
      value={value}
      onSelect={onSelect}
      align={align}
      up={up}
      trigger={({ toggle, props, ref }) => (
        <button
          type="button"
          ref={ref}
          {...props}
          aria-label={name}
          title={title}
          className={className}
          onClick={toggle}
        >
          {children}
        </button>
      )}
    />
  );
}
