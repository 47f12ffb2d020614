"use client";

import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Settings.module.css";

export const APP_VERSION = "2.0.0";

/** "개인정보 처리방침" (with the terms on wide windows) and the version text. */
export function SettingsFooter({ terms = false }: { terms?: boolean }) {
  const { t } = useTextAccessor();
  const parts = [t("개인정보 처리방침"), ...(terms ? [t("이용약관")] : []), APP_VERSION];
  return <p className={styles.footer}>{parts.join(" · ")}</p>;
}
