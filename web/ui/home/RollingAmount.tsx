"use client";

import { useEffect, useState } from "react";
import { useIntroDone } from "@/web/ui/frame/intro";
import { formatMoney, moneyParts } from "@/web/ui/money/formatMoney";
import styles from "./Home.module.css";
import { readHeroMemory, writeHeroMemory } from "./heroMemory";
import { planReels, REEL_CELLS } from "./rollingReels";

const REEL_DIGITS = Array.from({ length: REEL_CELLS }, (_, cell) => cell % 10);

function motionReduced(): boolean {
  return (
    typeof window !== "undefined" &&
    typeof window.matchMedia === "function" &&
    window.matchMedia("(prefers-reduced-motion: reduce)").matches
  );
}

interface Roll {
  from: number | null;
  to: number;
}

/**
 * The hero amount. It remembers the last value shown for the household and
 * rolls from it to the current one like a counter (held while the opening
 * animation plays); with reduced motion, or nothing to change, it shows the
 * value at once. Assistive technology reads the whole amount, not the reels.
 */
export function RollingAmount({
  value,
  currency,
  householdId,
}: {
  value: number;
  currency: string;
  householdId: string;
}) {
  const introDone = useIntroDone();
  // undefined until the stored value was read (in the page only); then the last settled value.
  const [settled, setSettled] = useState<number | null | undefined>(undefined);
  const [roll, setRoll] = useState<Roll | null>(null);

  useEffect(() => {
    setSettled(readHeroMemory(householdId, currency));
  }, [householdId, currency]);

  useEffect(() => {
    if (settled === undefined || roll !== null) return;
    if (settled === value || motionReduced()) {
      if (settled !== value) setSettled(value);
      writeHeroMemory(householdId, currency, value);
      return;
    }
    if (!introDone) return; // the starting value stands still until the intro ends
    setRoll({ from: settled, to: value });
  }, [settled, value, roll, introDone, householdId, currency]);

  useEffect(() => {
    if (roll === null) return;
    const timer = setTimeout(
      () => {
        writeHeroMemory(householdId, currency, roll.to);
        setSettled(roll.to);
        setRoll(null);
      },
      planReels(roll.from, roll.to, currency).settleMs,
    );
    return () => clearTimeout(timer);
  }, [roll, householdId, currency]);

  // Before a roll starts (the intro still playing) the reels stand at the starting value.
  const waiting = roll === null && settled !== undefined && settled !== value;
  const reels = roll ?? (waiting ? { from: settled, to: value } : null);
  const parts = moneyParts(value, currency, value < 0);
  return (
    <span className={styles.heroAmount} data-rolling={roll ? "" : undefined}>
      <span className={styles.srOnly}>{formatMoney(value, currency, value < 0)}</span>
      <span aria-hidden="true" className={styles.heroDigits}>
        {parts.sign === "-" && <span>-</span>}
        {parts.prefix && <span className={styles.heroUnit}>{parts.prefix}</span>}
        {reels ? (
          <Reels key={roll ? "rolling" : "still"} roll={reels} currency={currency} still={!roll} />
        ) : (
          <span>{parts.whole}</span>
        )}
        {parts.frac && <span className={styles.heroFrac}>{parts.frac}</span>}
        {parts.suffix && <span className={styles.heroUnit}>{parts.suffix}</span>}
      </span>
    </span>
  );
}

function Reels({ roll, currency, still }: { roll: Roll; currency: string; still: boolean }) {
  const plan = planReels(roll.from, roll.to, currency);
  // The reels are drawn at their start cells, then moved to their end cells a frame later.
  const [moving, setMoving] = useState(false);
  useEffect(() => {
    if (still) return;
    const frame = requestAnimationFrame(() => setMoving(true));
    return () => cancelAnimationFrame(frame);
  }, [still]);
  return (
    <span className={styles.reels}>
      {plan.slots.map((slot, index) =>
        slot.kind === "comma" ? (
          // biome-ignore lint/suspicious/noArrayIndexKey: slots are positions
          <span key={index}>,</span>
        ) : (
          // biome-ignore lint/suspicious/noArrayIndexKey: slots are positions
          <span key={index} className={styles.reel}>
            <span
              className={styles.reelStrip}
              style={{
                transform: `translateY(${-(moving ? slot.to : slot.from)}em)`,
                transitionDuration: moving ? `${slot.ms}ms` : "0ms",
              }}
            >
              {REEL_DIGITS.map((digit, cell) => (
                // biome-ignore lint/suspicious/noArrayIndexKey: cells are positions
                <span key={cell}>{digit}</span>
              ))}
            </span>
          </span>
        ),
      )}
    </span>
  );
}
