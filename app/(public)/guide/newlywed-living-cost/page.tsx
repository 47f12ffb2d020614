import { GuideArticle } from "@/web/public/guide/GuideArticle";
import { guideMetadata } from "@/web/public/guide/metadata";

export const metadata = guideMetadata("newlywed-living-cost");

export default function Page() {
  return <GuideArticle slug="newlywed-living-cost" />;
}
