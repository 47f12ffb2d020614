import type { ReactNode } from "react";
import { Logo } from "@/web/ui/frame/Logo";
import { APP_LINK_SCRIPT } from "./appLink";
import styles from "./PublicFrame.module.css";

// Plain links: most public pages ship without the framework's client runtime, so
// moving between pages is an ordinary page load.
const FOOTER_GROUPS: readonly { title: string; links: readonly [string, string][] }[] = [
  {
    title: "기능",
    links: [
      ["/features/quick-add", "한 줄 기록"],
      ["/features/who-spent", "누가 썼는지"],
      ["/features/budget", "예산과 하루 한도"],
      ["/features/fixed-costs", "고정비"],
      ["/features/briefing", "토요일 브리핑"],
    ],
  },
  {
    title: "이런 분께",
    links: [
      ["/for/couples", "커플"],
      ["/for/newlyweds", "신혼부부"],
      ["/for/dual-income", "맞벌이 부부"],
    ],
  },
  {
    title: "계산기",
    links: [
      ["/tools/split-calculator", "생활비 분담 계산기"],
      ["/tools/daily-budget", "하루 예산 계산기"],
    ],
  },
  {
    title: "콩지",
    links: [
      ["/faq", "자주 묻는 질문"],
      ["/privacy", "개인정보 처리방침"],
      ["/login", "로그인"],
    ],
  },
];

/**
 * The public site's header (brand, features, calculators, sign-in) and footer around a page's
 * content. For someone signed in, the sign-in link leads back into the app instead.
 */
export function PublicFrame({ children }: { children: ReactNode }) {
  return (
    <div className={styles.frame}>
      <header className={styles.header}>
        <a href="/" className={styles.brand}>
          <Logo size={26} />
          <span>콩지</span>
        </a>
        <nav className={styles.nav} aria-label="사이트">
          <a href="/#features" className={`${styles.navLink} ${styles.wideOnly}`}>
            기능
          </a>
          <a href="/tools" className={styles.navLink}>
            계산기
          </a>
          <a href="/login" className={styles.signIn}>
            로그인
          </a>
          {/* biome-ignore lint/security/noDangerouslySetInnerHtml: a fixed script of ours that turns the link above into the way back to the app */}
          <script dangerouslySetInnerHTML={{ __html: APP_LINK_SCRIPT }} />
        </nav>
      </header>
      <main className={styles.main}>{children}</main>
      <footer className={styles.footer}>
        <div className={styles.footerGroups}>
          {FOOTER_GROUPS.map((group) => (
            <nav key={group.title} aria-label={group.title} className={styles.footerGroup}>
              <h2>{group.title}</h2>
              <ul>
                {group.links.map(([href, label]) => (
                  <li key={href}>
                    <a href={href}>{label}</a>
                  </li>
                ))}
              </ul>
            </nav>
          ))}
        </div>
        <p>콩지 · 둘이 쓰는 가계부</p>
      </footer>
    </div>
  );
}
