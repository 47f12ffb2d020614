"use client";

import { lazy, type ReactNode, Suspense } from "react";
import { AuthProvider } from "@/web/data/auth/AuthProvider";
import { AppProviders } from "@/web/ui/frame/AppProviders";
import { AppShell, type QuickAddSheetProps } from "@/web/ui/frame/AppShell";
import { AuthGuard } from "@/web/ui/frame/AuthGuard";
import { IntroMotion } from "@/web/ui/frame/IntroMotion";
import { OpenQuickAddFromAddress } from "@/web/ui/frame/OpenQuickAddFromAddress";
import { PageErrorBoundary } from "@/web/ui/frame/PageErrorBoundary";
import { ReopenQuickAddDraft } from "@/web/ui/frame/ReopenQuickAddDraft";
import { ServiceWorkerUpdates } from "@/web/ui/frame/ServiceWorkerUpdates";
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

// React.lazy rather than next/dynamic, whose loader would join every signed-in page's
// first load. Neither is drawn while prerendering: the sheet needs a request and the
// bridge the desktop host, both known only in the page.
const LazyQuickAddSheet = lazy(() => import("@/web/ui/quickadd/QuickAddSheet"));
// Loaded after the first paint: a refused waiting write is told once the network is back.
const QueuedWriteRefusals = lazy(() => import("@/web/ui/frame/QueuedWriteRefusals"));
// Mounted only inside the desktop host, so a browser never loads it.
const TrayBridge = lazy(() => import("@/web/ui/frame/TrayBridge"));

/**
 * The quick-add sheet, loaded the first time a quick-add request is set, so it is not
 * part of the first load; meanwhile a stand-in keeps the keys typed for its line.
 */
function QuickAddSheet(props: QuickAddSheetProps) {
  return (
    <Suspense fallback={<TypeAhead />}>
      <LazyQuickAddSheet {...props} />
    </Suspense>
  );
}

/**
 * The signed-in frame around every "/app" page: shared providers, the start-up
 * animation, the session, the guard, the shell and an error boundary. The
 * quick-add sheet and the menu-bar bridge are passed to the shell here, both
 * lazily loaded; quick add reopens with what was typed when the session ended,
 * or opens when the address asks for it. The service worker registers here.
 */
export function AppFrame({ children }: { children: ReactNode }) {
  return (
    <AppProviders>
      <IntroMotion />
      <ServiceWorkerUpdates />
      <SessionProvider language={pageLocale}>
        <AuthGuard>
          <ReopenQuickAddDraft />
          <OpenQuickAddFromAddress />
          <Suspense fallback={null}>
            <QueuedWriteRefusals />
          </Suspense>
          <AppShell quickAddSheet={QuickAddSheet} desktopBridge={TrayBridge}>
            <PageErrorBoundary>{children}</PageErrorBoundary>
          </AppShell>
        </AuthGuard>
      </SessionProvider>
    </AppProviders>
  );
}
