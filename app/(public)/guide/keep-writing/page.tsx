import { GuideArticle } from "@/web/public/guide/GuideArticle";
import { guideMetadata } from "@/web/public/guide/metadata";

export const metadata = guideMetadata("keep-writing");

export default function Page() {
  return <GuideArticle slug="keep-writing" />;
}
