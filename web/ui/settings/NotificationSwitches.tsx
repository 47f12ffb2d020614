"use client";

import type { NotificationPrefKey, NotificationPrefs } from "@/web/data/records";
import { Toggle } from "@/web/ui/elements/Toggle";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";

const SWITCHES: readonly [NotificationPrefKey, string][] = [
  ["partner", "파트너가 기록하면"],
  ["budget", "예산의 절반, 80%를 쓰면"],
  ["briefing", "토요일 브리핑이 오면"],
  ["fixed", "고정비가 나가는 날"],
];

/** The notification switches, each a row; off and disabled until the preferences load. */
export function NotificationSwitches({
  prefs,
  setPref,
  rowClass,
  labelClass,
}: {
  prefs: NotificationPrefs | undefined;
  setPref: (key: NotificationPrefKey, on: boolean) => Promise<void>;
  rowClass?: string;
  labelClass?: string;
}) {
  const { t } = useTextAccessor();
  return SWITCHES.map(([key, label]) => (
    <div key={key} className={rowClass}>
      <span className={labelClass}>{t(label)}</span>
      <Toggle
        label={t(label)}
        on={prefs?.[key] ?? false}
        disabled={!prefs}
        onChange={(on) => void setPref(key, on)}
      />
    </div>
  ));
}
