import type { Topic, TopicSlug } from "./types";

export const TOPICS: readonly Topic[] = [
  {
    slug: "budget",
    title: "예산 세우기",
    description:
      "부부가 함께 한 달 예산을 정하고, 남은 돈과 남은 날로 하루 한도를 계산해 지키는 법을 모았어요.",
    intro: [
      "예산은 두 사람이 이번 달에 얼마까지 쓰기로 했는지에 대한 약속이에요. 숫자를 정해 두면 “좀 많이 쓴 것 같은데” 대신 “오늘은 얼마까지 괜찮아”로 이야기할 수 있어요.",
      "여기서는 지난달 지출로 현실적인 예산을 정하는 순서, 고정비를 먼저 떼어 두고 하루 한도를 계산하는 방법, 데이트 통장처럼 함께 쓰는 돈을 따로 모으는 방법을 다뤄요.",
    ],
    guides: ["monthly-budget", "date-account", "fixed-costs"],
  },
  {
    slug: "choosing-app",
    title: "가계부 앱 고르기",
    description:
      "둘이 함께 쓸 가계부 앱을 고를 때 볼 기준: 공유 방식, 누구의 돈인지 구분, 기록의 편함, 개인정보, 내보내기.",
    intro: [
      "혼자 쓰는 가계부와 둘이 쓰는 가계부는 필요한 기능이 달라요. 각자의 계정으로 같은 가계부를 볼 수 있는지, 지출마다 누구의 돈인지 남길 수 있는지가 먼저예요.",
      "어떤 앱이 맞을지 모르겠다면 스프레드시트로 한 달 기록해 보는 것도 좋은 시작이에요. 고르는 기준과 함께, 고른 뒤 꾸준히 쓰는 법도 같이 읽어 보세요.",
    ],
    guides: ["choose-app", "keep-writing"],
  },
  {
    slug: "fixed-costs",
    title: "고정비 관리",
    description:
      "월세, 관리비, 통신비, 보험료, 구독료처럼 매달 나가는 돈을 정리하고 예산에서 먼저 떼어 두는 법.",
    intro: [
      "고정비는 한 번 정해 두면 신경 쓸 일이 없어서 오히려 잘 보이지 않아요. 두 사람의 카드와 계좌에 흩어진 고정비를 한 목록으로 모으는 것부터 시작해요.",
      "고정비를 예산에서 먼저 빼야 하루에 실제로 쓸 수 있는 돈이 나와요. 줄일 수 있는 고정비를 찾는 방법과 매달 빠짐없이 기록하는 방법도 함께 정리했어요.",
    ],
    guides: ["fixed-costs", "monthly-budget", "newlywed-living-cost"],
  },
  {
    slug: "living-cost",
    title: "생활비 나누기",
    description:
      "맞벌이 부부와 신혼부부가 공동 생활비의 범위를 정하고, 반반이나 소득 비율로 공정하게 나누는 법.",
    intro: [
      "생활비를 누가 얼마나 낼지는 두 사람이 가계를 합칠 때 가장 먼저 정해야 하는 문제예요. 무엇을 공동 생활비로 볼지 먼저 합의하고, 그다음에 나누는 방식을 고르면 다툼이 줄어요.",
      "반반, 소득 비율, 직접 정한 비율을 비교하고, 실제 숫자로 소득 비율 계산을 해 봐요. 신혼 첫 석 달 동안 생활비를 잡아 가는 방법과 공동 통장을 쓰는 법도 여기에 있어요.",
    ],
    guides: ["dual-income-split", "newlywed-living-cost", "date-account"],
  },
  {
    slug: "money-methods",
    title: "돈 관리법",
    description:
      "봉투 예산, 50/30/20 규칙, 선저축 후지출, 통장 쪼개기를 부부가 함께 쓰는 관점에서 비교했어요.",
    intro: [
      "돈 관리법은 결국 번 돈을 어디에 얼마나 나눌지 미리 정하는 방법이에요. 두 사람이 함께 쓰는 돈이라면 단순하고 서로 쉽게 확인할 수 있는 방법이 오래가요.",
      "널리 알려진 방법들의 좋은 점과 어려운 점을 비교하고, 섞어 쓰는 법을 소개해요. 어떤 방법이든 기준이 되는 한 달 예산 세우기도 함께 보세요.",
    ],
    guides: ["money-methods", "monthly-budget", "fixed-costs"],
  },
  {
    slug: "writing",
    title: "기록 습관",
    description:
      "가계부가 작심삼일로 끝나지 않도록 기록을 짧게 하고, 시간을 정하고, 둘이 함께 돌아보는 습관 만들기.",
    intro: [
      "가계부를 그만두는 이유는 대개 의지가 아니라 방법에 있어요. 기록이 너무 번거롭거나, 기록한 숫자를 아무도 보지 않으면 오래가지 않아요.",
      "한 줄로 짧게 기록하는 법, 밀렸을 때 다시 시작하는 법, 일주일에 한 번 함께 돌아보는 법을 정리했어요. 둘이 쓰기 좋은 가계부를 고르는 기준도 함께 읽어 보세요.",
    ],
    guides: ["keep-writing", "choose-app"],
  },
];

export function topicOf(slug: TopicSlug): Topic {
  const topic = TOPICS.find((t) => t.slug === slug);
  if (!topic) throw new Error(`unknown topic ${slug}`);
  return topic;
}
