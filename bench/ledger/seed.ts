import type { Browser } from "playwright-core";
import { freshEmail, WIDE } from "../../e2e/support/browser";
import { apiAs, dayKey, type HouseholdApi } from "../../e2e/support/householdApi";
import type { RunningServer } from "../../e2e/support/server";
import { signUpByEmail, storedAccessToken } from "../../e2e/support/signInForm";

const NAMES = [
  "점심 김밥",
  "라떼",
  "택시",
  "이마트 장보기",
  "서점",
  "편의점",
  "주유",
  "약국",
  "빵집",
  "영화",
];

export interface SeededHousehold {
  /** The signed-in browser storage, for new contexts. */
  storage: string;
  api: HouseholdApi;
}

/**
 * A signed-up person with a household holding `perMonth` entries in each of
 * `months` months, the current one and those before it (expenses with every
 * seventeenth an income, spread over the month's days up to today for the current
 * month). Written through the real API, eight requests at a time.
 */
export async function seedHousehold(
  browser: Browser,
  server: RunningServer,
  { perMonth, months = 1 }: { perMonth: number; months?: number },
): Promise<SeededHousehold> {
  const context = await browser.newContext({ viewport: WIDE, locale: "ko-KR" });
  const page = await context.newPage();
  await signUpByEmail(page, server.origin, freshEmail(`bench-${perMonth}`), "correct-horse-7");
  const api = apiAs(server.origin, await storedAccessToken(page));
  await api("POST", "/household", { name: "벤치" });
  const today = new Date();
  const count = perMonth * months;
  let next = 0;
  async function worker() {
    while (next < count) {
      const i = next++;
      const back = Math.floor(i / perMonth);
      const first = new Date(today.getFullYear(), today.getMonth() - back, 1);
      const days =
        back === 0
          ? today.getDate()
          : new Date(first.getFullYear(), first.getMonth() + 1, 0).getDate();
      const day = new Date(first.getFullYear(), first.getMonth(), 1 + (i % days));
      await api("POST", "/entries", {
        kind: i % 17 === 0 ? "income" : "expense",
        name: NAMES[i % NAMES.length],
        amount: 1000 + ((i * 7919) % 90_000),
        currency: "KRW",
        date: dayKey(day),
      });
    }
  }
  const started = Date.now();
  await Promise.all(Array.from({ length: 8 }, worker));
  console.log(`seeded ${count} entries in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  const storage = JSON.stringify(await context.storageState());
  await context.close();
  return { storage, api };
}

/** The middle value (upper middle for an even count). */
export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] as number;
}
