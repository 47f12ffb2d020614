import type { Metadata } from "next";
import { SITE_URL } from "@/web/data/buildSettings";
import { PublicFrame } from "@/web/public/PublicFrame";
import { publicMetadata } from "@/web/public/pageMetadata";
import { StartPage } from "@/web/public/StartPage";
import { ENTRY_REDIRECT_SCRIPT } from "@/web/ui/frame/entryRedirect";

const TITLE = "콩지 – 둘이 쓰고 함께 아는 커플 가계부";

export const metadata: Metadata = {
  metadataBase: new URL(SITE_URL),
  ...publicMetadata({
    route: "/",
    title: TITLE,
    description:
      "두 사람이 함께 쓰는 가계부. 한 줄로 기록하고, 누가 썼는지 한눈에 보고, 한 달 예산에서 하루에 쓸 수 있는 돈을 알려줘요.",
  }),
  title: { absolute: TITLE },
};

/**
 * The public start page. In the desktop application, or for a browser that holds
 * a stored session, the inline script at the top of the content moves on to "/app"
 * before anything else runs.
 */
export default function HomePage() {
  return (
    <>
      {/* biome-ignore lint/security/noDangerouslySetInnerHtml: a fixed script of ours that must run before the page is interactive */}
      <script dangerouslySetInnerHTML={{ __html: ENTRY_REDIRECT_SCRIPT }} />
      <PublicFrame>
        <StartPage />
      </PublicFrame>
    </>
  );
}
