import type { Metadata } from "next";
import { BriefingScreen } from "@/web/ui/briefing/BriefingScreen";

export const metadata: Metadata = { title: "브리핑" };

export default function BriefingPage() {
  return <BriefingScreen />;
}
