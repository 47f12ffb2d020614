"use client";

import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Settings.module.css";

export const APP_VERSION = "2.0.0";

/**
 * "개인정보 처리방침" (a link to the public privacy page), the terms on wide
 * windows, and the version text, joined by " · ".
 */
export function SettingsFooter({ terms = false }: { terms?: boolean }) {
  const { t } = useTextAccessor();
  const rest = [...(terms ? [t("이용약관")] : []), APP_VERSION];
  return (
    <p className={styles.footer}>
      {/* A plain link: the privacy page is a static page of its own, loaded whole. */}
      <a href="/privacy">{t("개인정보 처리방침")}</a>
      {rest.map((part) => ` · ${part}`).join("")}
    </p>
  );
}
