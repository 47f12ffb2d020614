import type { Metadata } from "next";
import { ReportsScreen } from "@/web/ui/reports/ReportsScreen";

export const metadata: Metadata = { title: "리포트" };

export default function ReportsPage() {
  return <ReportsScreen />;
}
