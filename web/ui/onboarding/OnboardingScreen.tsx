"use client";

import { useContext, useEffect, useRef, useState } from "react";
import { AuthContext } from "@/web/data/auth/authState";
import { takeNext } from "@/web/data/auth/returnPath";
import type { Household } from "@/web/data/records";
import { isDemoSource, useActions } from "@/web/ui/frame/frameSource";
import { LoadError } from "@/web/ui/frame/LoadError";
import { replacePage } from "@/web/ui/frame/navigation";
import { Splash } from "@/web/ui/frame/Splash";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { takeHandedOverCode } from "./inviteCode";
import { NarrowOnboarding } from "./NarrowOnboarding";
import { useOnboarding } from "./useOnboarding";
import { WideOnboarding } from "./WideOnboarding";

/**
 * "/onboarding": create a household or join the partner's. Signed-out visitors go
 * to sign-in and people who already have a household go on to their return path;
 * a failed account load offers a retry. With the demo data the flow shows at once.
 */
export function OnboardingScreen() {
  const auth = useContext(AuthContext);
  const { t } = useTextAccessor();
  const demo = isDemoSource();
  const finished = useRef(false);
  // The handed-over code is read once, in the page (never while prerendering).
  const started = useRef(false);
  const [initialCode, setInitialCode] = useState<string | null>(null);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    setInitialCode(takeHandedOverCode());
  }, []);

  const loading = auth?.loading ?? true;
  const session = auth?.session ?? null;
  const household = auth?.household ?? null;

  useEffect(() => {
    if (demo || loading || finished.current) return;
    if (session === null) replacePage("/login");
    else if (household !== null) replacePage(takeNext());
  }, [demo, loading, session, household]);

  function finish(result: Household) {
    finished.current = true;
    if (!demo) auth?.setHousehold({ id: result.id, name: result.name });
    replacePage(takeNext());
  }

  const splash = <Splash label={t("불러오는 중")} />;
  if (!demo) {
    if (auth?.error && !loading) return <LoadError retry={auth.retry} />;
    if (loading || session === null || household !== null) return splash;
  }
  if (initialCode === null) return splash;
  return <OnboardingFlow initialCode={initialCode} onFinish={finish} />;
}

/** Both layouts over one state. */
export function OnboardingFlow({
  initialCode,
  onFinish,
}: {
  initialCode: string;
  onFinish: (household: Household) => void;
}) {
  const { t } = useTextAccessor();
  const actions = useActions();
  const wide = useIsWide();
  const state = useOnboarding({
    initialCode,
    initialName: t("우리집"),
    actions,
    onFinish,
  });
  return wide ? <WideOnboarding state={state} /> : <NarrowOnboarding state={state} />;
}
