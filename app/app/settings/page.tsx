import type { Metadata } from "next";
import { NotBuiltYet } from "@/web/ui/frame/NotBuiltYet";
import { textKey } from "@/web/ui/text/textKey";
import { SignOutRow } from "./SignOutRow";

export const metadata: Metadata = { title: "설정" };

/** Not built yet but for sign-out: the frame shows an honest notice in its place. */
export default function SettingsPage() {
  return (
    <NotBuiltYet title={textKey("설정")}>
      <SignOutRow />
    </NotBuiltYet>
  );
}
