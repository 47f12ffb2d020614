import type { Metadata } from "next";
import { publicMetadata } from "@/web/public/pageMetadata";
import { CalculatorPage } from "@/web/public/tools/CalculatorPage";
import { SplitCalculator } from "@/web/public/tools/SplitCalculator";
import { StartLink } from "@/web/public/tools/StartLink";

export const metadata: Metadata = publicMetadata({
  route: "/tools/split-calculator",
  title: "생활비 분담 계산기",
  description:
    "두 사람의 월소득으로 공동 생활비를 나눠 봐요. 반반, 소득 비율, 직접 정한 비율로 각자 매달 공동 통장에 넣을 돈을 바로 계산해요.",
});

const QUESTIONS = [
  {
    q: "어떻게 계산하나요?",
    a: "공동 생활비 × (내 소득 ÷ 두 사람 소득 합)이 내 몫이에요. 소득이 360만 원과 290만 원이면 55 대 45로 나눠요.",
  },
  {
    q: "세후 소득으로 넣나요?",
    a: "네. 실제로 통장에 들어오는 세후 월급으로 넣어야 각자 부담이 맞아요.",
  },
  {
    q: "비율은 언제 다시 정하나요?",
    a: "이직, 연봉 인상, 육아휴직처럼 한 사람 소득이 크게 바뀌었을 때 다시 계산해요.",
  },
];

export default function Page() {
  const start = "이 비율로 가계부 만들기";
  return (
    <CalculatorPage
      title="생활비"
      accent="분담 계산기"
      lead="두 사람 소득으로 공동 생활비를 나눠 봐요."
      questions={QUESTIONS}
    >
      <SplitCalculator startLink={<StartLink label={start} layout="wide" />} />
      <StartLink label={start} layout="narrow" />
    </CalculatorPage>
  );
}
