"use client";

import { useMemo } from "react";
import { useActions } from "@/web/data/source";
import { useToast } from "@/web/ui/frame/toasts";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { type BudgetActions, createBudgetActions } from "./budgetActions";

/** The shared save actions, bound to the data source, the toasts and the current language. */
export function useBudgetActions(): BudgetActions {
  const actions = useActions();
  const showToast = useToast();
  const { t } = useTextAccessor();
  return useMemo(() => createBudgetActions(actions, showToast, t), [actions, showToast, t]);
}
