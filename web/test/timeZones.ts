import { afterAll, beforeAll, describe } from "vitest";

/**
 * Runs a block once per device time zone: Seoul has no daylight saving, New York
 * has it, so calendar code that leans on local midnight shows its faults there.
 */
export const DEVICE_ZONES = ["Asia/Seoul", "America/New_York"] as const;

export function describeInZones(title: string, body: (zone: string) => void): void {
  for (const zone of DEVICE_ZONES) {
    describe(`${title} (TZ=${zone})`, () => {
      const previous = process.env.TZ;
      beforeAll(() => {
        process.env.TZ = zone;
      });
      afterAll(() => {
        process.env.TZ = previous;
      });
      body(zone);
    });
  }
}
