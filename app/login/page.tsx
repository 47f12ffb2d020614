import type { Metadata } from "next";
import { Suspense } from "react";
import { LoginPage } from "./LoginPage";

export const metadata: Metadata = {
  title: "로그인 – 콩지 가계부",
  robots: { index: false, follow: true },
};

export default function Page() {
  return (
    <Suspense>
      <LoginPage />
    </Suspense>
  );
}
