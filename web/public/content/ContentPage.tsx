import parts from "../PublicParts.module.css";
import styles from "./ContentPage.module.css";

/** One section of a static page: a heading and its paragraphs and list items. */
export interface ContentSection {
  heading: string;
  paragraphs?: readonly string[];
  items?: readonly string[];
}

/** A static page of the public site: its metadata and its text. */
export interface ContentDoc {
  route: string;
  /** The document title before the site's suffix; unique across the site. */
  title: string;
  description: string;
  eyebrow: string;
  heading: string;
  lead: string;
  sections: readonly ContentSection[];
  /** Pages to read next, as [address, label]. */
  related: readonly (readonly [string, string])[];
}

/** Lays out a static page: heading and lead, its sections, the way in and related pages. */
export function ContentPage({ doc }: { doc: ContentDoc }) {
  return (
    <article className={styles.article}>
      <header className={styles.header}>
        <p className={parts.eyebrow}>{doc.eyebrow}</p>
        <h1 className={styles.title}>{doc.heading}</h1>
        <p className={styles.lead}>{doc.lead}</p>
      </header>
      {doc.sections.map((section) => (
        <section key={section.heading} className={styles.section}>
          <h2>{section.heading}</h2>
          {section.paragraphs?.map((text) => (
            <p key={text}>{text}</p>
          ))}
          {section.items && (
            <ul>
              {section.items.map((item) => (
                <li key={item}>{item}</li>
              ))}
            </ul>
          )}
        </section>
      ))}
      <aside className={styles.start} aria-label="시작하기">
        <p>둘이 같이 적는 가계부, 오늘 저녁부터 시작해 보세요.</p>
        <a href="/login" className={parts.primary} data-track="start">
          시작하기
        </a>
      </aside>
      {doc.related.length > 0 && (
        <nav className={styles.related} aria-label="함께 읽기">
          <h2>함께 읽기</h2>
          <ul>
            {doc.related.map(([href, label]) => (
              <li key={href}>
                <a href={href}>{label}</a>
              </li>
            ))}
          </ul>
        </nav>
      )}
    </article>
  );
}
