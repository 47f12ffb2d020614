"use client";

import type { ReactNode } from "react";
import { AuthProvider } from "@/web/data/auth/AuthProvider";
import { AppProviders } from "@/web/ui/frame/AppProviders";
import { AppShell } from "@/web/ui/frame/AppShell";
import { AuthGuard } from "@/web/ui/frame/AuthGuard";
import { IntroMotion } from "@/web/ui/frame/IntroMotion";
import { PageErrorBoundary } from "@/web/ui/frame/PageErrorBoundary";

/**
 * The signed-in frame around every "/app" page: shared providers, the start-up
 * animation, the session, the guard, the shell and an error boundary. The
 * quick-add sheet and the menu-bar bridge are passed to the shell here (lazily
 * loaded) once they exist.
 */
export function AppFrame({ children }: { children: ReactNode }) {
  return (
    <AppProviders>
      <IntroMotion />
      <AuthProvider>
        <AuthGuard>
          <AppShell>
            <PageErrorBoundary>{children}</PageErrorBoundary>
          </AppShell>
        </AuthGuard>
      </AuthProvider>
    </AppProviders>
  );
}
