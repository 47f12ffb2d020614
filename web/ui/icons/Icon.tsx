import { FILLED_ICONS, OUTLINE_ICONS } from "@/web/icons/iconPaths";
import styles from "./Icon.module.css";

export interface IconProps {
  /** An icon name; a name outside the set draws an empty square. */
  name: string;
  size?: number;
  stroke?: number;
}

function ownPath(paths: Readonly<Record<string, string>>, name: string): string | undefined {
  return Object.hasOwn(paths, name) ? paths[name] : undefined;
}

/** One pictogram of the icon set, in the current text colour; decorative only. */
export function Icon({ name, size = 20, stroke = 1.8 }: IconProps) {
  const outline = ownPath(OUTLINE_ICONS, name);
  const filled = outline === undefined ? ownPath(FILLED_ICONS, name) : undefined;
  const paint =
    filled !== undefined
      ? { fill: "currentColor", stroke: "none" }
      : ({
          fill: "none",
          stroke: "currentColor",
          strokeWidth: stroke,
          strokeLinecap: "round",
          strokeLinejoin: "round",
        } as const);
  const d = outline ?? filled;
  return (
    <svg
      className={styles.icon}
      width={size}
      height={size}
      viewBox="0 0 24 24"
      aria-hidden="true"
      focusable="false"
      {...paint}
    >
      {d !== undefined && <path d={d} fillRule={filled !== undefined ? "evenodd" : undefined} />}
    </svg>
  );
}
