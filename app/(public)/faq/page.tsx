import { ContentPage } from "@/web/public/content/ContentPage";
import { contentDoc, contentMetadata } from "@/web/public/content/contentRoute";

const doc = contentDoc("/faq");
export const metadata = contentMetadata(doc);

export default function Page() {
  return <ContentPage doc={doc} />;
}
