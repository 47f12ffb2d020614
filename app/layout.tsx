import type { Metadata } from "next";
import type { ReactNode } from "react";
import "@/web/ui/theme.css";
import "./globals.css";

export const metadata: Metadata = {
  title: "콩지",
  description: "둘이 쓰는 가계부",
};

export default function RootLayout({ children }: { children: ReactNode }) {
  return (
    <html lang="ko">
      <body>{children}</body>
    </html>
  );
}
