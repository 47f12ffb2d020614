import Link from "next/link";
import styles from "./tools.module.css";

const CARDS = [
  { href: "/tools/split-calculator", title: "생활비 분담 계산기", hint: "소득 비율로 나누기" },
  { href: "/tools/daily-budget", title: "하루 예산 계산기", hint: "남은 돈 ÷ 남은 날" },
  { href: "/templates/budget-sheet", title: "부부 가계부 양식", hint: "엑셀 · 구글시트" },
] as const;

/** The calculators' index: one card for each tool, and the way to sign in. */
export function ToolsIndex() {
  return (
    <div className={styles.page}>
      <header className={styles.hero}>
        <h1 className={styles.heading}>
          돈<span className={styles.headingAccent}>계산기</span>
        </h1>
        <p className={styles.lead}>가입 없이 바로 계산해요.</p>
      </header>
      <ul className={styles.cards}>
        {CARDS.map((card) => (
          <li key={card.href}>
            <Link href={card.href} className={styles.card}>
              <span className={styles.cardTitle}>{card.title}</span>
              <span className={styles.cardHint}>{card.hint}</span>
            </Link>
          </li>
        ))}
      </ul>
      <p className={styles.indexStart}>
        계산한 숫자로 둘이 함께 쓰는 가계부를 시작해 보세요.{" "}
        <Link href="/login" data-track="start">
          시작하기
        </Link>
      </p>
    </div>
  );
}
