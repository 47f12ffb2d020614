import Link from "next/link";
import type { ReactNode } from "react";
import { Logo } from "@/web/ui/frame/Logo";
import styles from "./PublicFrame.module.css";

/** The public site's header (brand, calculators, sign-in) and footer around a page's content. */
export function PublicFrame({ children }: { children: ReactNode }) {
  return (
    <div className={styles.frame}>
      <header className={styles.header}>
        <Link href="/" className={styles.brand}>
          <Logo size={26} />
          <span>콩지</span>
        </Link>
        <nav className={styles.nav} aria-label="사이트">
          <Link href="/tools" className={styles.navLink}>
            계산기
          </Link>
          <Link href="/login" className={styles.signIn}>
            로그인
          </Link>
        </nav>
      </header>
      <main className={styles.main}>{children}</main>
      <footer className={styles.footer}>
        <p>콩지 · 둘이 쓰는 가계부</p>
        <nav aria-label="바로가기" className={styles.footerLinks}>
          <Link href="/tools/split-calculator">생활비 분담 계산기</Link>
          <Link href="/tools/daily-budget">하루 예산 계산기</Link>
          <Link href="/login">로그인</Link>
        </nav>
      </footer>
    </div>
  );
}
