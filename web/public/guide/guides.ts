import { chooseApp } from "./chooseApp";
import { dateAccount } from "./dateAccount";
import { dualIncomeSplit } from "./dualIncomeSplit";
import { fixedCosts } from "./fixedCosts";
import { keepWriting } from "./keepWriting";
import { moneyMethods } from "./moneyMethods";
import { monthlyBudget } from "./monthlyBudget";
import { newlywedLivingCost } from "./newlywedLivingCost";
import type { Guide, GuideSlug } from "./types";

/** Every guide, in the order the guide index lists them. */
export const GUIDES: readonly Guide[] = [
  monthlyBudget,
  dualIncomeSplit,
  fixedCosts,
  newlywedLivingCost,
  dateAccount,
  moneyMethods,
  keepWriting,
  chooseApp,
];

export function guideOf(slug: GuideSlug): Guide {
  const guide = GUIDES.find((g) => g.slug === slug);
  if (!guide) throw new Error(`unknown guide ${slug}`);
  return guide;
}

export const guideRoute = (slug: GuideSlug) => `/guide/${slug}`;
export const topicRoute = (slug: string) => `/guide/topic/${slug}`;
