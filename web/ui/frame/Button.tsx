"use client";

import Link from "next/link";
import type { ButtonHTMLAttributes, ReactNode } from "react";
import { Icon } from "@/web/ui/icons/Icon";
import styles from "./Button.module.css";

export type ButtonVariant =
  | "primary"
  | "secondary"
  | "outline"
  | "ghost"
  | "danger"
  | "dangerSolid";
export type ButtonHeight = 58 | 54 | 50 | 48 | 44 | 36;

export interface ButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, "children"> {
  variant?: ButtonVariant;
  height?: ButtonHeight;
  /** Takes the full width of its container. */
  block?: boolean;
  /** Shows a spinner before the label, disables the button and marks it busy. */
  loading?: boolean;
  /** With a target the button is a link, unless it is disabled or loading. */
  href?: string;
  children: ReactNode;
}

/** The shared button; every label is given already translated. */
export function Button({
  variant = "primary",
  height = 58,
  block = false,
  loading = false,
  href,
  disabled = false,
  type = "button",
  className,
  children,
  ...rest
}: ButtonProps) {
  const classes = [
    styles.button,
    styles[variant],
    styles[`h${height}`],
    block ? styles.block : "",
    className ?? "",
  ]
    .filter(Boolean)
    .join(" ");

  if (href !== undefined && !disabled && !loading) {
    return (
      <Link
        href={href}
        className={classes}
        title={rest.title}
        aria-label={rest["aria-label"]}
        id={rest.id}
      >
        {children}
      </Link>
    );
  }

  return (
    <button
      {...rest}
      type={type}
      className={classes}
      disabled={disabled || loading}
      aria-busy={loading || undefined}
    >
      {loading && (
        <span className={styles.spinner} data-testid="button-spinner">
          <Icon name="spinner" size={16} />
        </span>
      )}
      {children}
    </button>
  );
}
