import { GuideArticle } from "@/web/public/guide/GuideArticle";
import { guideMetadata } from "@/web/public/guide/metadata";

export const metadata = guideMetadata("choose-app");

export default function Page() {
  return <GuideArticle slug="choose-app" />;
}
