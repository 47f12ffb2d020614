"use client";

import type { ReactNode } from "react";
import { AuthProvider } from "@/web/data/auth/AuthProvider";
import { AppProviders } from "@/web/ui/frame/AppProviders";
import { pageLocale } from "@/web/ui/text/localeStore";

export default function OnboardingLayout({ children }: { children: ReactNode }) {
  return (
    <AppProviders>
      <AuthProvider language={pageLocale}>{children}</AuthProvider>
    </AppProviders>
  );
}
