"use client";

import { type ReactNode, useState } from "react";
import { ChoiceMenu, type ChoiceTrigger } from "@/web/ui/frame/ChoiceMenu";
import { ConfirmDialog } from "@/web/ui/frame/ConfirmDialog";
import { CURRENCY_CODES } from "@/web/ui/money/currencies";
import type { Locale } from "@/web/ui/text/localeStore";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { chooseTheme, THEME_CHOICES, type ThemeChoice, useThemeChoice } from "./themeChoice";

/** Draws a menu's trigger: the open state and attributes, and the current value's text. */
export type MenuTrigger = (trigger: ChoiceTrigger, valueText: string) => ReactNode;

interface MenuProps {
  trigger: MenuTrigger;
  align?: "start" | "end";
}

const THEME_LABELS: Record<ThemeChoice, string> = {
  system: "시스템 설정",
  light: "라이트",
  dark: "다크",
};
const LANGUAGE_NAMES: Record<Locale, string> = { ko: "한국어", en: "English" };

/** "통화": choosing another currency asks first; choosing the current one asks nothing. */
export function CurrencyMenu({
  current,
  setCurrency,
  trigger,
  align,
}: MenuProps & { current: string; setCurrency: (code: string) => Promise<void> }) {
  const { t } = useTextAccessor();
  const [asked, setAsked] = useState<string | null>(null);
  return (
    <>
      <ChoiceMenu
        label={t("통화")}
        options={CURRENCY_CODES.map((code) => ({ value: code, label: code }))}
        value={current as (typeof CURRENCY_CODES)[number]}
        align={align}
        onSelect={(code) => {
          if (code !== current) setAsked(code);
        }}
        trigger={(menu) => trigger(menu, current)}
      />
      {asked && (
        <ConfirmDialog
          title={t("통화를 {cur}로 바꿀까요? 금액이 모두 다시 계산돼요.", { cur: asked })}
          confirmLabel={t("바꾸기")}
          // Closes whatever the result: a failure has its own toast.
          onConfirm={() => setCurrency(asked)}
          onClose={() => setAsked(null)}
        />
      )}
    </>
  );
}

/** "테마": the device's theme, kept in local storage. */
export function ThemeMenu({ trigger, align }: MenuProps) {
  const { t } = useTextAccessor();
  const theme = useThemeChoice();
  return (
    <ChoiceMenu
      label={t("테마")}
      options={THEME_CHOICES.map((choice) => ({ value: choice, label: t(THEME_LABELS[choice]) }))}
      value={theme}
      align={align}
      onSelect={chooseTheme}
      trigger={(menu) => trigger(menu, t(THEME_LABELS[theme]))}
    />
  );
}

/** "언어": the interface language. */
export function LanguageMenu({ trigger, align }: MenuProps) {
  const { t, locale, setLocale } = useTextAccessor();
  return (
    <ChoiceMenu
      label={t("언어")}
      options={(["ko", "en"] as const).map((value) => ({ value, label: LANGUAGE_NAMES[value] }))}
      value={locale}
      align={align}
      onSelect={setLocale}
      trigger={(menu) => trigger(menu, LANGUAGE_NAMES[locale])}
    />
  );
}
