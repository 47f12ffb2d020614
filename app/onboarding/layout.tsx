import type { ReactNode } from "react";
import { AppProviders } from "@/web/ui/frame/AppProviders";
import { LiveSession } from "@/web/ui/frame/LiveSession";

export default function OnboardingLayout({ children }: { children: ReactNode }) {
  return (
    <AppProviders>
      <LiveSession>{children}</LiveSession>
    </AppProviders>
  );
}
