"use client";

import dynamic from "next/dynamic";
import type { ReactNode } from "react";
import { AuthProvider } from "@/web/data/auth/AuthProvider";
import { AppProviders } from "@/web/ui/frame/AppProviders";
import { AppShell } from "@/web/ui/frame/AppShell";
import { AuthGuard } from "@/web/ui/frame/AuthGuard";
import { IntroMotion } from "@/web/ui/frame/IntroMotion";
import { PageErrorBoundary } from "@/web/ui/frame/PageErrorBoundary";
import { ReopenQuickAddDraft } from "@/web/ui/frame/ReopenQuickAddDraft";
import { TypeAhead } from "@/web/ui/frame/TypeAhead";
import { pageLocale } from "@/web/ui/text/localeStore";

/**
 * A demo build has no sign-in: its sample member is signed in from the start.
 * Read by the constant condition so that a live build never carries it.
 */
const SessionProvider: typeof AuthProvider =
  process.env.NEXT_PUBLIC_DATA_SOURCE === "fixture"
    ? (require("@/web/data/demo/DemoSession") as typeof import("@/web/data/demo/DemoSession"))
        .DemoSession
    : AuthProvider;

// Loaded the first time a quick-add request is set, so it is not part of the first load;
// meanwhile a stand-in keeps the keys typed for its line.
const QuickAddSheet = dynamic(() => import("@/web/ui/quickadd/QuickAddSheet"), {
  ssr: false,
  loading: () => <TypeAhead />,
});
// Loaded after the first paint: a refused waiting write is told once the network is back.
const QueuedWriteRefusals = dynamic(() => import("@/web/ui/frame/QueuedWriteRefusals"), {
  ssr: false,
});
// Mounted only inside the desktop host, so a browser never loads it.
const TrayBridge = dynamic(() => import("@/web/ui/frame/TrayBridge"), { ssr: false });

/**
 * The signed-in frame around every "/app" page: shared providers, the start-up
 * animation, the session, the guard, the shell and an error boundary. The
 * quick-add sheet and the menu-bar bridge are passed to the shell here, both
 * lazily loaded; quick add reopens with what was typed when the session ended.
 */
export function AppFrame({ children }: { children: ReactNode }) {
  return (
    <AppProviders>
      <IntroMotion />
      <SessionProvider language={pageLocale}>
        <AuthGuard>
          <ReopenQuickAddDraft />
          <QueuedWriteRefusals />
          <AppShell quickAddSheet={QuickAddSheet} desktopBridge={TrayBridge}>
            <PageErrorBoundary>{children}</PageErrorBoundary>
          </AppShell>
        </AuthGuard>
      </SessionProvider>
    </AppProviders>
  );
}
