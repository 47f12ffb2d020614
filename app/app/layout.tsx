import type { Metadata } from "next";
import type { ReactNode } from "react";
import { INTRO_SCRIPT } from "@/web/ui/frame/intro";
import { AppFrame } from "./AppFrame";

export const metadata: Metadata = {
  robots: { index: false, follow: false },
};

export default function SignedInLayout({ children }: { children: ReactNode }) {
  return (
    <>
      {/* biome-ignore lint/security/noDangerouslySetInnerHtml: a fixed script of ours that must run before the page is drawn */}
      <script dangerouslySetInnerHTML={{ __html: INTRO_SCRIPT }} />
      <AppFrame>{children}</AppFrame>
    </>
  );
}
