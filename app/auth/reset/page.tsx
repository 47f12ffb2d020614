import type { Metadata } from "next";
import { ResetPasswordPage } from "./ResetPasswordPage";

export const metadata: Metadata = {
  title: "새 비밀번호 정하기 – 콩지 가계부",
};

export default function Page() {
  return <ResetPasswordPage />;
}
