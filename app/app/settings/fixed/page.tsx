import type { Metadata } from "next";
import { NotBuiltYet } from "@/web/ui/frame/NotBuiltYet";
import { textKey } from "@/web/ui/text/textKey";

export const metadata: Metadata = { title: "고정비" };

/** Not built yet: the frame shows an honest notice in its place. */
export default function FixedPage() {
  return <NotBuiltYet title={textKey("고정비")} back="/app/settings" />;
}
