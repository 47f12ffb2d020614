import styles from "./Logo.module.css";

/** The brand mark: two overlapping rings in the current text colour; decorative. */
export function Logo({ size = 30, className }: { size?: number; className?: string }) {
  return (
    <svg
      className={[styles.logo, className ?? ""].filter(Boolean).join(" ")}
      width={size}
      height={size}
      viewBox="0 0 64 64"
      fill="none"
      stroke="currentColor"
      strokeWidth={6}
      aria-hidden="true"
      focusable="false"
    >
      <circle className={styles.ringA} cx={25} cy={29} r={15} />
      <circle className={styles.ringB} cx={39} cy={35} r={15} />
    </svg>
  );
}
