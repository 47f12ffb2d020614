"use client";

import { useEffect, useState } from "react";
import { appCallbackUrl } from "@/web/data/auth/google/handOff";
import { Button } from "@/web/ui/frame/Button";
import { Logo } from "@/web/ui/frame/Logo";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./HandOffPage.module.css";

const RETRY_AFTER_MS = 800;

// Once per page load, also when the page is mounted twice.
let started = false;
let handOffUrl: string | null = null;

/**
 * "/auth/app", in the system browser: hands Google's answer to the desktop
 * application through its own URL scheme, and offers a button should the
 * application not open.
 */
export function HandOffPage() {
  const { t } = useTextAccessor();
  const [showButton, setShowButton] = useState(false);

  useEffect(() => {
    if (!started) {
      started = true;
      handOffUrl = appCallbackUrl(window.location.hash);
      const { pathname, search } = window.location;
      window.history.replaceState(window.history.state, "", pathname + search);
      window.location.replace(handOffUrl);
    }
    const timer = setTimeout(() => setShowButton(true), RETRY_AFTER_MS);
    return () => clearTimeout(timer);
  }, []);

  return (
    <main className={styles.page}>
      <Logo size={44} />
      <h1 className={styles.title}>{t("앱으로 돌아가는 중이에요")}</h1>
      <p className={styles.line}>{t("앱이 열리지 않으면 아래 버튼을 눌러 주세요.")}</p>
      {showButton && (
        <Button
          onClick={() => {
            if (handOffUrl) window.location.replace(handOffUrl);
          }}
        >
          {t("앱으로 돌아가기")}
        </Button>
      )}
    </main>
  );
}
