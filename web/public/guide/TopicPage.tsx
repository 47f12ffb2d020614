import { GuideCards, StartPanel, ToolLinks, TopicChips } from "./GuideParts";
import styles from "./guide.module.css";
import { guideOf } from "./guides";
import { TOPICS, topicOf } from "./topics";
import type { TopicSlug } from "./types";

/** A topic: its introduction, its guides, the other topics. */
export function TopicPage({ slug }: { slug: TopicSlug }) {
  const topic = topicOf(slug);
  return (
    <div className={styles.page}>
      <nav aria-label="현재 위치" className={styles.crumbs}>
        <a href="/guide">가이드</a>
        <span aria-hidden="true">›</span>
        <span>주제</span>
      </nav>
      <header className={styles.hero}>
        <h1 className={styles.title}>{topic.title}</h1>
        {topic.intro.map((paragraph) => (
          <p key={paragraph} className={styles.lead}>
            {paragraph}
          </p>
        ))}
      </header>
      <section className={styles.block} aria-labelledby="topic-guides">
        <h2 id="topic-guides" className={styles.blockHeading}>
          {topic.title} 가이드
        </h2>
        <GuideCards guides={topic.guides.map(guideOf)} />
      </section>
      <TopicChips topics={TOPICS} current={slug} label="다른 주제" />
      <StartPanel text="콩지는 두 사람이 한 가계부에 함께 기록하고, 누가 쓴 돈인지까지 남기는 가계부예요." />
      <ToolLinks
        tools={[
          { href: "/tools/split-calculator", label: "생활비 분담 계산기: 소득 비율로 나누기" },
          { href: "/tools/daily-budget", label: "하루 예산 계산기: 남은 돈 ÷ 남은 날" },
        ]}
      />
    </div>
  );
}
