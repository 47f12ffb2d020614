import type { Metadata } from "next";
import { NotBuiltYet } from "@/web/ui/frame/NotBuiltYet";
import { textKey } from "@/web/ui/text/textKey";
import { SettingsRowsSlot } from "./SettingsRowsSlot";

export const metadata: Metadata = { title: "설정" };

/** Not built yet but for the month's budget, the ways to fixed costs and categories, and sign-out: an honest notice stands in for the rest. */
export default function SettingsPage() {
  return (
    <NotBuiltYet title={textKey("설정")} back="/app">
      <SettingsRowsSlot />
    </NotBuiltYet>
  );
}
