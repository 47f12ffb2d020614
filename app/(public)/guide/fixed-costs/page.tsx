import { GuideArticle } from "@/web/public/guide/GuideArticle";
import { guideMetadata } from "@/web/public/guide/metadata";

export const metadata = guideMetadata("fixed-costs");

export default function Page() {
  return <GuideArticle slug="fixed-costs" />;
}
