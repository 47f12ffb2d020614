"use client";

import { useRouter } from "next/navigation";
import { useRef } from "react";
import type { Loadable } from "@/web/data/dataSource";
import type { Briefing, BriefingAction } from "@/web/data/records";
import { useActions } from "@/web/data/source";
import { useBudgetActions } from "@/web/ui/budget/useBudgetActions";
import { useToast } from "@/web/ui/frame/toasts";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { currentBriefing, planAction } from "./briefingRules";

/** What both layouts draw from and act through. */
export interface BriefingView {
  list: Loadable<Briefing[]>;
  current: Briefing | undefined;
  select(id: string): void;
  /** The action being carried out, at most one at a time. */
  busyId: string | null;
  carryOut(briefing: Briefing, action: BriefingAction): void;
  rate(briefing: Briefing, helpful: boolean): void;
}

/** The screen's own state, kept by the route so that it survives a switch of layout. */
export interface BriefingState {
  list: Loadable<Briefing[]>;
  selectedId: string | null;
  setSelectedId(id: string): void;
  busyId: string | null;
  setBusyId(id: string | null): void;
}

/**
 * The current briefing and the screen's two writes. The selection and the busy
 * mark live only while the screen is shown.
 */
export function useBriefingScreen(state: BriefingState): BriefingView {
  const { list, selectedId, setSelectedId, busyId, setBusyId } = state;
  const actions = useActions();
  const budget = useBudgetActions();
  const showToast = useToast();
  const router = useRouter();
  const { t } = useTextAccessor();
  // Two presses within one frame both see the state before either; the ref does not.
  const busyNow = useRef<string | null>(null);
  busyNow.current = busyId;

  function carryOut(briefing: Briefing, action: BriefingAction) {
    const plan = planAction(action, busyNow.current);
    if (plan.type === "route") router.push(plan.href);
    if (plan.type !== "budget") return;
    void budget.acceptBudget(
      plan.categoryId,
      plan.amount,
      () => actions.markBriefingActionDone(briefing.id, action.id),
      (on) => {
        busyNow.current = on ? action.id : null;
        setBusyId(busyNow.current);
      },
    );
  }

  function rate(briefing: Briefing, helpful: boolean) {
    actions.rateBriefing(briefing.id, helpful).catch(() => {
      showToast(t("저장하지 못했어요"), "error");
    });
  }

  return {
    list,
    current: currentBriefing(list.data ?? [], selectedId),
    select: setSelectedId,
    busyId,
    carryOut,
    rate,
  };
}
