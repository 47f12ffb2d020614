import { Logo } from "./Logo";
import styles from "./Splash.module.css";

/** The logo centred on the page, announced as a status with the (translated) label. */
export function Splash({ label }: { label: string }) {
  return (
    <div className={styles.splash} role="status" aria-label={label}>
      <Logo size={44} className={styles.logo} />
      <span className={styles.hidden}>{label}</span>
    </div>
  );
}
