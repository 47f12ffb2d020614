import { topicMetadata } from "@/web/public/guide/metadata";
import { TopicPage } from "@/web/public/guide/TopicPage";

export const metadata = topicMetadata("money-methods");

export default function Page() {
  return <TopicPage slug="money-methods" />;
}
