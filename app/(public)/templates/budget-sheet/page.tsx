import { BudgetSheetPage, budgetSheetMetadata } from "@/web/public/templates/BudgetSheetPage";

export const metadata = budgetSheetMetadata;

export default function Page() {
  return <BudgetSheetPage />;
}
