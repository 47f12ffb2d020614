"use client";

import { QueryClientProvider } from "@tanstack/react-query";
import { type ReactNode, useEffect, useState } from "react";
import { isDesktop } from "@/web/data/auth/environment";
import { setLeaveHooks } from "@/web/data/live/leaveHooks";
import { createQueryClient } from "@/web/data/queryClient";
import { SignInProviders } from "./SignInProviders";
import { closeSheetsForGood } from "./sheetHistory";
import { ToastRegion } from "./ToastRegion";

/**
 * The providers of every page that reads household data: one query cache per
 * mount around the sign-in pages' providers (text, and in the desktop
 * application deep links and external links), and the toast region after them. Sign-out closes the sheets for good through the leave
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
      <SignInProviders>{children}</SignInProviders>
      <ToastRegion />
    </QueryClientProvider>
  );
}
