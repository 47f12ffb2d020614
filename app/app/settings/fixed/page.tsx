import type { Metadata } from "next";
import { FixedScreen } from "@/web/ui/fixed/FixedScreen";

export const metadata: Metadata = { title: "고정비" };

export default function FixedPage() {
  return <FixedScreen />;
}
