import Link from "next/link";
import styles from "./tools.module.css";

/** The call to action that leads to sign-in; one copy for each layout. */
export function StartLink({ label, layout }: { label: string; layout: "wide" | "narrow" }) {
  return (
    <Link
      href="/login"
      data-track="start"
      className={`${styles.start} ${layout === "wide" ? styles.startWide : styles.startNarrow}`}
    >
      {label}
      <svg
        width={18}
        height={18}
        viewBox="0 0 24 24"
        fill="none"
        stroke="currentColor"
        strokeWidth={2}
        strokeLinecap="round"
        strokeLinejoin="round"
        aria-hidden="true"
        focusable="false"
      >
        <path d="M5 12h14M12 5l7 7-7 7" />
      </svg>
    </Link>
  );
}
