import { GuideArticle } from "@/web/public/guide/GuideArticle";
import { guideMetadata } from "@/web/public/guide/metadata";

export const metadata = guideMetadata("dual-income-split");

export default function Page() {
  return <GuideArticle slug="dual-income-split" />;
}
