import type { Metadata } from "next";
import { InvitePage } from "@/web/ui/onboarding/InvitePage";

export const metadata: Metadata = {
  title: "가계부에 초대받았어요 – 콩지 가계부",
  robots: { index: false, follow: false },
};

/**
 * One static page ("invite.html") serves every "/invite/<code>": the static
 * export cannot list unknown codes ahead of time, so the server answers
 * "/invite/…" with this file and the page reads the code from its own address.
 */
export default function Page() {
  return <InvitePage />;
}
