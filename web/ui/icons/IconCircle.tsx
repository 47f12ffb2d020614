import { Icon } from "./Icon";
import styles from "./IconCircle.module.css";

export type IconCircleTone = "fill" | "ink" | "plain" | "dashed" | "outline" | "soft";

export interface IconCircleProps {
  name: string;
  /** Diameter in pixels. */
  size?: number;
  /** Icon size in pixels; 45 % of the diameter by default. */
  icon?: number;
  tone?: IconCircleTone;
}

/** An icon centred in a circle; decorative, so rows name their content elsewhere. */
export function IconCircle({
  name,
  size = 44,
  icon = Math.round(size * 0.45),
  tone = "fill",
}: IconCircleProps) {
  return (
    <span
      className={`${styles.circle} ${styles[tone]}`}
      style={{ width: size, height: size }}
      aria-hidden="true"
    >
      <Icon name={name} size={icon} />
    </span>
  );
}
