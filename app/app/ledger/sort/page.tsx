import type { Metadata } from "next";
import { SortScreen } from "@/web/ui/ledgersort/SortScreen";

export const metadata: Metadata = { title: "정리" };

export default function SortPage() {
  return <SortScreen />;
}
