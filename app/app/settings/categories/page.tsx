import type { Metadata } from "next";
import { NotBuiltYet } from "@/web/ui/frame/NotBuiltYet";
import { textKey } from "@/web/ui/text/textKey";

export const metadata: Metadata = { title: "카테고리 · 예산" };

/** Not built yet: the frame shows an honest notice in its place. */
export default function CategoriesPage() {
  return <NotBuiltYet title={textKey("카테고리 · 예산")} back="/app/settings" />;
}
