import type { Metadata } from "next";
import { CodeCallbackPage } from "./CodeCallbackPage";

export const metadata: Metadata = { title: "로그인 처리 중" };

export default function Page() {
  return <CodeCallbackPage />;
}
