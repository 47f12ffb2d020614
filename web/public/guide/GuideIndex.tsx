import { GuideCards, StartPanel, ToolLinks, TopicChips } from "./GuideParts";
import styles from "./guide.module.css";
import { GUIDES } from "./guides";
import { TOPICS, topicOf } from "./topics";

/** The guides' index: every topic, every guide, the calculators and the way in. */
export function GuideIndex() {
  return (
    <div className={styles.page}>
      <header className={styles.hero}>
        <h1 className={styles.heading}>
          가이드<span className={styles.headingAccent}>둘이 쓰는 가계부</span>
        </h1>
        <p className={styles.lead}>
          생활비 나누기부터 예산, 고정비, 기록 습관까지. 부부와 커플이 함께 돈을 관리할 때 필요한
          것들을 차근차근 정리했어요.
        </p>
      </header>
      <TopicChips topics={TOPICS} label="주제" />
      <section className={styles.block} aria-labelledby="all-guides">
        <h2 id="all-guides" className={styles.blockHeading}>
          모든 가이드
        </h2>
        <GuideCards guides={GUIDES} topicName={(guide) => topicOf(guide.topic).title} />
      </section>
      <StartPanel text="읽은 내용을 바로 써 보고 싶다면, 둘이 함께 쓰는 가계부 콩지로 시작해 보세요." />
      <ToolLinks
        tools={[
          { href: "/tools/split-calculator", label: "생활비 분담 계산기: 소득 비율로 나누기" },
          { href: "/tools/daily-budget", label: "하루 예산 계산기: 남은 돈 ÷ 남은 날" },
          { href: "/templates/budget-sheet", label: "부부 가계부 양식: 엑셀 · 구글 시트" },
        ]}
      />
    </div>
  );
}
