"use client";

import Link from "next/link";
import { type ReactNode, useEffect } from "react";
import { Icon } from "@/web/ui/icons/Icon";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { EmptyState } from "./EmptyState";
import { markIntroContentReady } from "./intro";
import styles from "./NotBuiltYet.module.css";
import { PageBody } from "./PageBody";

/**
 * What a signed-in route shows until its screen is built: its title and an honest
 * notice, no figures. `title` is a Korean text key; `children`, the few working
 * controls the screen already offers, follow the notice. A route without a tab
 * names its `back` route: a narrow window shows no tab bar there, so a back link
 * before the title is the way out.
 */
export function NotBuiltYet({
  title,
  back,
  children,
}: {
  title: string;
  back?: string;
  children?: ReactNode;
}) {
  const { t } = useTextAccessor();
  // The notice is all the content there is, so the start-up animation need not wait.
  useEffect(() => markIntroContentReady(), []);
  return (
    <PageBody>
      <div className={styles.head}>
        {back !== undefined && (
          <Link href={back} className={styles.back} aria-label={t("뒤로")} title={t("뒤로")}>
            <Icon name="arrowLeft" size={22} />
          </Link>
        )}
        <h1 className={styles.title}>{t(title)}</h1>
      </div>
      <EmptyState
        title={t("아직 준비 중인 화면이에요")}
        hint={t("이 화면은 곧 만들어져요. 그때까지 여기에는 아무 숫자도 보여 주지 않아요.")}
      />
      {children}
    </PageBody>
  );
}
