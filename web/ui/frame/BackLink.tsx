import Link from "next/link";
import { Icon } from "@/web/ui/icons/Icon";
import styles from "./BackLink.module.css";

/** The small "‹ label" link above a wide screen's title, back to the screen it was opened from. */
export function BackLink({ href, label }: { href: string; label: string }) {
  return (
    <Link href={href} className={styles.backLink}>
      <Icon name="left" size={16} />
      {label}
    </Link>
  );
}
