import type { Metadata } from "next";
import { NotBuiltYet } from "@/web/ui/frame/NotBuiltYet";
import { textKey } from "@/web/ui/text/textKey";

export const metadata: Metadata = { title: "수입" };

/** Not built yet: the frame shows an honest notice in its place. */
export default function IncomePage() {
  return <NotBuiltYet title={textKey("수입")} />;
}
