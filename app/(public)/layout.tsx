import type { Metadata } from "next";
import type { ReactNode } from "react";
import { SITE_URL } from "@/web/data/buildSettings";
import { PublicFrame } from "@/web/public/PublicFrame";

export const metadata: Metadata = {
  metadataBase: new URL(SITE_URL),
  title: { template: "%s – 콩지 가계부", default: "콩지 가계부" },
};

export default function PublicLayout({ children }: { children: ReactNode }) {
  return <PublicFrame>{children}</PublicFrame>;
}
