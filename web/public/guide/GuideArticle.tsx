import { GuideCards, StartPanel, ToolLinks } from "./GuideParts";
import styles from "./guide.module.css";
import { guideOf, topicRoute } from "./guides";
import { topicOf } from "./topics";
import type { Block, GuideSlug } from "./types";

function BlockView({ block }: { block: Block }) {
  if ("p" in block) return <p>{block.p}</p>;
  if ("list" in block || "steps" in block) {
    const ordered = "steps" in block;
    const List = ordered ? "ol" : "ul";
    return (
      <List className={ordered ? styles.steps : styles.list}>
        {(ordered ? block.steps : block.list).map((item) => (
          <li key={item}>{item}</li>
        ))}
      </List>
    );
  }
  if ("table" in block) {
    const { caption, head, rows } = block.table;
    return (
      <div className={styles.tableWrap}>
        <table className={styles.table}>
          <caption>{caption}</caption>
          <thead>
            <tr>
              {head.map((cell) => (
                <th key={cell} scope="col">
                  {cell}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.join("|")}>
                {row.map((cell, i) =>
                  i === 0 ? (
                    <th key={cell} scope="row">
                      {cell}
                    </th>
                  ) : (
                    // biome-ignore lint/suspicious/noArrayIndexKey: cells of a fixed row, never reordered
                    <td key={i}>{cell}</td>
                  ),
                )}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    );
  }
  if ("tip" in block) {
    return (
      <p className={styles.tip}>
        <strong>도움말</strong> {block.tip}
      </p>
    );
  }
  return (
    <p className={styles.see}>
      <a href={block.see.href}>{block.see.label} →</a>
    </p>
  );
}

/** One guide as an article: where it sits, its sections, the way in, calculators, related guides. */
export function GuideArticle({ slug }: { slug: GuideSlug }) {
  const guide = guideOf(slug);
  const topic = topicOf(guide.topic);
  return (
    <article className={styles.page}>
      <nav aria-label="현재 위치" className={styles.crumbs}>
        <a href="/guide">가이드</a>
        <span aria-hidden="true">›</span>
        <a href={topicRoute(topic.slug)}>{topic.title}</a>
      </nav>
      <header className={styles.hero}>
        <h1 className={styles.title}>{guide.title}</h1>
        <p className={styles.lead}>{guide.lead}</p>
      </header>
      <div className={styles.body}>
        {guide.sections.map((section) => (
          <section key={section.heading} className={styles.section}>
            <h2>{section.heading}</h2>
            {section.blocks.map((block, i) => (
              // biome-ignore lint/suspicious/noArrayIndexKey: a fixed article's blocks, never reordered
              <BlockView key={i} block={block} />
            ))}
          </section>
        ))}
      </div>
      <StartPanel text="콩지는 두 사람이 한 가계부에 함께 기록하고, 남은 예산과 하루 한도를 매일 보여 주는 가계부예요." />
      <ToolLinks tools={guide.tools} />
      <section className={styles.block} aria-labelledby="related-heading">
        <h2 id="related-heading" className={styles.blockHeading}>
          함께 읽으면 좋은 가이드
        </h2>
        <GuideCards guides={guide.related.map(guideOf)} />
      </section>
    </article>
  );
}
