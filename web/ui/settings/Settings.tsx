"use client";

import { useEffect } from "react";
import type { Account, Household, Member, NotificationPrefs } from "@/web/data/records";
import {
  now,
  sumAmounts,
  useAccount,
  useFixed,
  useHousehold,
  useNotifPrefs,
} from "@/web/data/source";
import { markIntroContentReady } from "@/web/ui/frame/intro";
import { LoadError } from "@/web/ui/frame/LoadError";
import { MobileBar } from "@/web/ui/frame/MobileBar";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Skeleton } from "@/web/ui/frame/Skeleton";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { NarrowSettings } from "./NarrowSettings";
import { householdDays, householdPeople } from "./settingsView";
import { WideSettings } from "./WideSettings";

/** What the screen shows, once the household is loaded; the other reads fill in as they arrive. */
export interface SettingsData {
  household: Household;
  me: Member | null;
  partner: Member | null;
  days: number;
  account: Account | undefined;
  fixed: { count: number; total: number } | null;
  prefs: NotificationPrefs | undefined;
}

/** The settings screen in either layout, with its loading and load-error states. */
export function Settings() {
  const wide = useIsWide();
  const { t } = useTextAccessor();
  const household = useHousehold();
  const account = useAccount().data;
  const fixed = useFixed().data;
  const prefs = useNotifPrefs().data;
  const failed = !household.data && household.error;

  useEffect(() => {
    if (household.data || failed) markIntroContentReady();
  }, [household.data, failed]);

  if (!household.data) {
    return (
      <>
        {!wide && <MobileBar title={t("설정")} back="/app" />}
        <PageBody sub>
          {failed ? <LoadError retry={household.retry} /> : <Skeleton rows={6} hero={false} />}
        </PageBody>
      </>
    );
  }
  const data: SettingsData = {
    household: household.data,
    ...householdPeople(household.data.members),
    days: householdDays(household.data.createdAt, now()),
    account,
    fixed: fixed ? { count: fixed.length, total: sumAmounts(fixed) } : null,
    prefs,
  };
  return wide ? <WideSettings data={data} /> : <NarrowSettings data={data} />;
}
