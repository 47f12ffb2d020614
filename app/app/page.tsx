import type { Metadata } from "next";
import { HomeScreen } from "@/web/ui/home/HomeScreen";

export const metadata: Metadata = { title: "콩지" };

export default function HomePage() {
  return <HomeScreen />;
}
