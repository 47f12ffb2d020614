import styles from "./guide.module.css";
import { guideRoute, topicRoute } from "./guides";
import type { Guide, Link, Topic } from "./types";

/** Guides as cards: title, one-line description and, when asked, the topic's name. */
export function GuideCards({
  guides,
  topicName,
}: {
  guides: readonly Guide[];
  topicName?: (guide: Guide) => string;
}) {
  return (
    <ul className={styles.cards}>
      {guides.map((guide) => (
        <li key={guide.slug}>
          <a href={guideRoute(guide.slug)} className={styles.card}>
            {topicName && <span className={styles.cardTopic}>{topicName(guide)}</span>}
            <span className={styles.cardTitle}>{guide.title}</span>
            <span className={styles.cardText}>{guide.description}</span>
          </a>
        </li>
      ))}
    </ul>
  );
}

/** Links to topic pages, as a row of chips; the current topic is marked, not linked. */
export function TopicChips({
  topics,
  current,
  label,
}: {
  topics: readonly Topic[];
  current?: string;
  label: string;
}) {
  return (
    <nav aria-label={label}>
      <ul className={styles.chips}>
        {topics.map((topic) => (
          <li key={topic.slug}>
            {topic.slug === current ? (
              <span className={`${styles.chip} ${styles.chipCurrent}`} aria-current="page">
                {topic.title}
              </span>
            ) : (
              <a href={topicRoute(topic.slug)} className={styles.chip}>
                {topic.title}
              </a>
            )}
          </li>
        ))}
      </ul>
    </nav>
  );
}

/** The calculators a page points to. */
export function ToolLinks({ tools }: { tools: readonly Link[] }) {
  return (
    <section className={styles.block} aria-labelledby="tools-heading">
      <h2 id="tools-heading" className={styles.blockHeading}>
        계산기로 해 보기
      </h2>
      <ul className={styles.toolList}>
        {tools.map((tool) => (
          <li key={tool.href}>
            <a href={tool.href} className={styles.toolLink}>
              {tool.label}
            </a>
          </li>
        ))}
      </ul>
    </section>
  );
}

/** The way from a reading page into the product: what it is, and "시작하기". */
export function StartPanel({ text }: { text: string }) {
  return (
    <aside className={styles.start} aria-label="콩지 시작하기">
      <p className={styles.startText}>{text}</p>
      <a href="/login" data-track="start" className={styles.startButton}>
        시작하기
      </a>
    </aside>
  );
}
