import type { Briefing, BriefingParagraph } from "../records";
import { localStamp } from "./localStamp";

/** The short review every older briefing carries: one emphasised total. */
function spentParagraph(amountText: string): BriefingParagraph {
  return {
    parts: [{ text: "둘이 쓴 돈은 " }, { text: amountText, strong: true }, { text: "이에요." }],
    evidence: { label: "내역", href: "/app/ledger" },
  };
}

function shortBriefing(
  id: string,
  kind: string,
  label: string,
  writtenAt: string,
  amountText: string,
): Briefing {
  return {
    id,
    kind,
    label,
    writtenAt,
    paragraphs: [spentParagraph(amountText)],
    actions: [],
    helpful: null,
  };
}

/** The sample's five briefings, newest first; a fresh copy on every call. */
export function sampleBriefings(): Briefing[] {
  return [
    {
      id: "b-1",
      kind: "week",
      label: "11월 둘째 주",
      writtenAt: localStamp("2026-11-14", "08:00"),
      paragraphs: [
        {
          parts: [
            { text: "이번 주 둘이 쓴 돈은 " },
            { text: "641,100원", strong: true },
            { text: "이에요. 보험료 " },
            { text: "195,200원", strong: true },
            { text: "이 나간 주라 지난주보다 많아 보여요." },
          ],
          evidence: { label: "내역", href: "/app/ledger" },
        },
        {
          parts: [
            { text: "카페에는 이번 달 " },
            { text: "35,000원", strong: true },
            { text: "을 썼어요. 카페 예산을 " },
            { text: "150,000원", strong: true },
            { text: "으로 두면 남은 2주도 넉넉해요." },
          ],
          evidence: { label: "카페 내역", href: "/app/ledger" },
        },
        {
          parts: [
            { text: "25일에 월세와 관리비 " },
            { text: "1,080,000원", strong: true },
            { text: "이 나갈 예정이에요. 분류하지 않은 내역도 " },
            { text: "5건", strong: true },
            { text: " 남아 있어요." },
          ],
          evidence: { label: "고정비", href: "/app/settings/fixed" },
        },
      ],
      actions: [
        {
          id: "a-1",
          icon: "cafe",
          text: "카페 예산을 150,000원으로 정해요",
          cta: "예산 정하기",
          primary: true,
          kind: "setCategoryBudget",
          payload: { categoryId: "c-cafe", amount: 150_000 },
          done: false,
        },
        {
          id: "a-2",
          icon: "repeat",
          text: "25일에 나갈 고정비를 확인해요",
          cta: "고정비 보기",
          primary: false,
          kind: "openFixed",
          done: false,
        },
      ],
      helpful: null,
    },
    shortBriefing("b-2", "week", "11월 첫째 주", localStamp("2026-11-08", "08:00"), "516,600원"),
    shortBriefing("b-3", "month", "10월 리뷰", localStamp("2026-11-01", "09:00"), "1,175,900원"),
    shortBriefing("b-4", "week", "10월 넷째 주", localStamp("2026-10-25", "08:00"), "1,080,000원"),
    shortBriefing("b-5", "week", "10월 셋째 주", localStamp("2026-10-18", "08:00"), "62,400원"),
  ];
}
