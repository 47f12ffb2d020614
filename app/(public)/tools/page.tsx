import type { Metadata } from "next";
import { publicMetadata } from "@/web/public/pageMetadata";
import { ToolsIndex } from "@/web/public/tools/ToolsIndex";

export const metadata: Metadata = publicMetadata({
  route: "/tools",
  title: "돈 계산기",
  description:
    "가입 없이 바로 쓰는 부부 가계부 계산기: 소득 비율로 생활비 나누기, 남은 돈으로 하루 예산 정하기, 부부 가계부 양식.",
});

export default function Page() {
  return <ToolsIndex />;
}
