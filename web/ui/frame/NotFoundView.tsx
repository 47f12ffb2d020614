"use client";

import { TextProvider } from "@/web/ui/text/TextProvider";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./NotFoundView.module.css";

function NotFoundBody() {
  const { t } = useTextAccessor();
  return (
    <main className={styles.page}>
      <p className={styles.code}>404</p>
      <h1 className={styles.title}>{t("이 주소에는 아무것도 없어요")}</h1>
      <p className={styles.hint}>{t("주소가 바뀌었거나 지워진 페이지예요.")}</p>
      <div className={styles.links}>
        {/* Plain links: both pages ship without the client runtime and load whole. */}
        <a href="/" className={styles.primary}>
          {t("홈으로")}
        </a>
        <a href="/guide" className={styles.secondary}>
          {t("가이드 보기")}
        </a>
      </div>
    </main>
  );
}

/** The public site's not-found page. */
export function NotFoundView() {
  return (
    <TextProvider>
      <NotFoundBody />
    </TextProvider>
  );
}
