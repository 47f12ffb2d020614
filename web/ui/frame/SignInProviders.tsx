"use client";

import type { ReactNode } from "react";
import { DeepLinkReceiver } from "@/web/data/desktop/DeepLinkReceiver";
import { ExternalLinkHandler } from "@/web/data/desktop/ExternalLinkHandler";
import { TextProvider } from "@/web/ui/text/TextProvider";

/**
 * The providers of the sign-in pages ("/login", "/auth/…"): the text provider and,
 * in the desktop application, the deep-link receiver and external-link handling.
 * No query cache and no toasts: those pages read no household data, and leaving
 * them out keeps the query library off their first load. AppProviders adds both
 * around these for every page that does.
 */
export function SignInProviders({ children }: { children: ReactNode }) {
  return (
    <>
      <DeepLinkReceiver />
      <ExternalLinkHandler />
      <TextProvider>{children}</TextProvider>
    </>
  );
}
