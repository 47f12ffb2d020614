"use client";

import { useEffect, useState } from "react";
import styles from "./IntroMotion.module.css";
import { introPhase, setIntroPhase, whenIntroContentReady } from "./intro";
import { Logo } from "./Logo";

/** The latest moment the intro waits for the content after mounting. */
export const INTRO_CONTENT_WAIT_MS = 1600;
export const INTRO_REVEAL_AFTER_MS = 720;
export const INTRO_DONE_AFTER_MS = 1140;

/**
 * The start-up animation's logo. Drawn always, shown only while the document is
 * marked as playing (by the inline script, before first paint). It waits for the
 * fonts and the content (at most 1.6 s), then moves the logo, reveals the page
 * 720 ms later and removes the mark 1140 ms later.
 */
export function IntroMotion() {
  const [moving, setMoving] = useState(false);
  useEffect(() => {
    if (introPhase() !== "playing") return;
    let cancelled = false;
    const timers: ReturnType<typeof setTimeout>[] = [];
    const fontsReady =
      typeof document !== "undefined" && document.fonts?.ready
        ? document.fonts.ready.then(
            () => undefined,
            () => undefined,
          )
        : Promise.resolve();
    const contentOrTimeout = Promise.race([
      whenIntroContentReady(),
      new Promise<void>((resolve) => timers.push(setTimeout(resolve, INTRO_CONTENT_WAIT_MS))),
    ]);
    void Promise.all([fontsReady, contentOrTimeout]).then(() => {
      if (cancelled) return;
      setMoving(true);
      timers.push(setTimeout(() => setIntroPhase("revealing"), INTRO_REVEAL_AFTER_MS));
      timers.push(setTimeout(() => setIntroPhase(null), INTRO_DONE_AFTER_MS));
    });
    return () => {
      cancelled = true;
      for (const timer of timers) clearTimeout(timer);
      if (introPhase() !== null) setIntroPhase(null);
    };
  }, []);

  return (
    <div className={moving ? `${styles.intro} ${styles.moving}` : styles.intro} aria-hidden="true">
      <Logo size={88} className={styles.logo} />
    </div>
  );
}
