"use client";

import { QueryClientProvider } from "@tanstack/react-query";
import { type ReactNode, useEffect, useState } from "react";
import { isDesktop } from "@/web/data/auth/environment";
import { DeepLinkReceiver } from "@/web/data/desktop/DeepLinkReceiver";
import { ExternalLinkHandler } from "@/web/data/desktop/ExternalLinkHandler";
import { setLeaveHooks } from "@/web/data/live/leaveHooks";
import { createQueryClient } from "@/web/data/queryClient";
import { TextProvider } from "@/web/ui/text/TextProvider";
import { closeSheetsForGood } from "./sheetHistory";
import { ToastRegion } from "./ToastRegion";

/**
 * The providers every interactive page shares: one query cache per mount, the
 * text provider around the page, the toast region after it, and in the desktop
 * application the deep-link receiver and external-link handling (both do
 * nothing in a browser). Sign-out closes the sheets for good through the leave
 * hooks installed here.
 */
export function AppProviders({ children }: { children: ReactNode }) {
  const [queryClient] = useState(createQueryClient);

  useEffect(() => setLeaveHooks({ closeSheetsForGood }), []);

  // The public start page is never shown in the desktop application.
  useEffect(() => {
    if (isDesktop() && window.location.pathname === "/") window.location.replace("/app");
  }, []);

  return (
    <QueryClientProvider client={queryClient}>
      <DeepLinkReceiver />
      <ExternalLinkHandler />
      <TextProvider>{children}</TextProvider>
      <ToastRegion />
    </QueryClientProvider>
  );
}
