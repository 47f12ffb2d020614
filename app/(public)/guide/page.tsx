import { GuideIndex } from "@/web/public/guide/GuideIndex";
import { guideIndexMetadata } from "@/web/public/guide/metadata";

export const metadata = guideIndexMetadata;

export default function Page() {
  return <GuideIndex />;
}
