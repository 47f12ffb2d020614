import { topicMetadata } from "@/web/public/guide/metadata";
import { TopicPage } from "@/web/public/guide/TopicPage";

export const metadata = topicMetadata("living-cost");

export default function Page() {
  return <TopicPage slug="living-cost" />;
}
