"use client";

import { BudgetRow } from "./BudgetRow";
import { ListLinks } from "./ListLinks";
import { SignOutRow } from "./SignOutRow";

/** The settings that work today: the month's budget, the ways to fixed costs and categories, and sign-out. */
export function SettingsRows() {
  return (
    <>
      <BudgetRow />
      <ListLinks />
      <SignOutRow />
    </>
  );
}
