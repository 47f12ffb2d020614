import type { Metadata } from "next";
import { NotBuiltYet } from "@/web/ui/frame/NotBuiltYet";
import { textKey } from "@/web/ui/text/textKey";

export const metadata: Metadata = { title: "브리핑" };

/** Not built yet: the frame shows an honest notice in its place. */
export default function BriefingPage() {
  return <NotBuiltYet title={textKey("브리핑")} />;
}
