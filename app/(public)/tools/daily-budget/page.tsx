import type { Metadata } from "next";
import { publicMetadata } from "@/web/public/pageMetadata";
import { CalculatorPage } from "@/web/public/tools/CalculatorPage";
import { DailyBudgetCalculator } from "@/web/public/tools/DailyBudgetCalculator";
import { seoulToday } from "@/web/public/tools/localDay";
import { StartLink } from "@/web/public/tools/StartLink";

export const metadata: Metadata = publicMetadata({
  route: "/tools/daily-budget",
  title: "하루 예산 계산기",
  description:
    "한 달 예산에서 고정비와 지금까지 쓴 돈을 빼고 남은 날로 나눠, 오늘부터 하루에 얼마까지 써도 되는지 바로 계산해요. 가입 없이 무료.",
});

const QUESTIONS = [
  {
    q: "어떻게 계산하나요?",
    a: "(한 달 예산 − 이번 달 고정비 − 지금까지 쓴 돈) ÷ 남은 날 수예요. 남은 날에는 오늘도 들어가요.",
  },
  {
    q: "고정비는 왜 빼나요?",
    a: "월세나 통신비처럼 어차피 나갈 돈을 먼저 빼야 하루에 실제로 쓸 수 있는 돈이 나와요.",
  },
];

export default function Page() {
  const start = "이 예산으로 가계부 만들기";
  return (
    <CalculatorPage
      title="하루 예산"
      accent="계산기"
      lead="남은 돈을 남은 날로 나눠 봐요."
      questions={QUESTIONS}
    >
      <DailyBudgetCalculator
        initialDay={seoulToday()}
        startLink={<StartLink label={start} layout="wide" />}
      />
      <StartLink label={start} layout="narrow" />
    </CalculatorPage>
  );
}
