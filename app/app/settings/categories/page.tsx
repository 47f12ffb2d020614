import type { Metadata } from "next";
import { CategoriesScreen } from "@/web/ui/categories/CategoriesScreen";

export const metadata: Metadata = { title: "카테고리 · 예산" };

export default function CategoriesPage() {
  return <CategoriesScreen />;
}
