import type { Metadata } from "next";
import { publicMetadata } from "../pageMetadata";
import { guideOf, guideRoute, topicRoute } from "./guides";
import { topicOf } from "./topics";
import type { GuideSlug, TopicSlug } from "./types";

export const GUIDE_INDEX = {
  route: "/guide",
  title: "부부 가계부 가이드",
  description:
    "생활비 나누기, 한 달 예산과 하루 한도, 고정비, 데이트 통장, 돈 관리법, 기록 습관까지 부부와 커플이 함께 돈을 관리하는 법을 정리한 가이드예요.",
};

export const guideIndexMetadata: Metadata = publicMetadata(GUIDE_INDEX);

export function guideMetadata(slug: GuideSlug): Metadata {
  const { title, description } = guideOf(slug);
  return publicMetadata({ route: guideRoute(slug), title, description });
}

/** A topic page's title: the topic's name followed by "가이드" ("예산 세우기 가이드"). */
export function topicTitle(slug: TopicSlug): string {
  return `${topicOf(slug).title} 가이드`;
}

export function topicMetadata(slug: TopicSlug): Metadata {
  return publicMetadata({
    route: topicRoute(slug),
    title: topicTitle(slug),
    description: topicOf(slug).description,
  });
}
