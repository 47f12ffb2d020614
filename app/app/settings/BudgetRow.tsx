"use client";

import dynamic from "next/dynamic";
import { useState } from "react";
import { useHousehold } from "@/web/data/source";
import { Button } from "@/web/ui/frame/Button";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { formatMoney } from "@/web/ui/money/formatMoney";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";

const MonthlyBudgetSheet = dynamic(
  () => import("@/web/ui/budget/MonthlyBudgetSheet").then((module) => module.MonthlyBudgetSheet),
  { ssr: false },
);

/**
 * The month's budget, available before the rest of the settings screen is
 * built: its amount, and the budget sheet to change it.
 */
export function BudgetRow() {
  const { t } = useTextAccessor();
  const { currency } = useDisplayContext();
  const budget = useHousehold().data?.monthlyBudget ?? null;
  const [open, setOpen] = useState(false);
  const label = t("한 달 예산");
  return (
    <>
      <Button variant="outline" height={50} block onClick={() => setOpen(true)}>
        {budget ? `${label} · ${formatMoney(budget, currency)}` : label}
      </Button>
      {open && <MonthlyBudgetSheet onClose={() => setOpen(false)} />}
    </>
  );
}
