import type { ReactNode } from "react";
import { AuthProvider } from "@/web/data/auth/AuthProvider";
import { AppProviders } from "@/web/ui/frame/AppProviders";

export default function OnboardingLayout({ children }: { children: ReactNode }) {
  return (
    <AppProviders>
      <AuthProvider>{children}</AuthProvider>
    </AppProviders>
  );
}
