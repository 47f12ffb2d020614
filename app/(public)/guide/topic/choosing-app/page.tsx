import { topicMetadata } from "@/web/public/guide/metadata";
import { TopicPage } from "@/web/public/guide/TopicPage";

export const metadata = topicMetadata("choosing-app");

export default function Page() {
  return <TopicPage slug="choosing-app" />;
}
