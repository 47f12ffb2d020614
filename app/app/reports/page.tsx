import type { Metadata } from "next";
import { NotBuiltYet } from "@/web/ui/frame/NotBuiltYet";
import { textKey } from "@/web/ui/text/textKey";

export const metadata: Metadata = { title: "리포트" };

/** Not built yet: the frame shows an honest notice in its place. */
export default function ReportsPage() {
  return <NotBuiltYet title={textKey("리포트")} />;
}
