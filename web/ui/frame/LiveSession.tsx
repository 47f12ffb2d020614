"use client";

import type { ReactNode } from "react";
import { AuthProvider } from "@/web/data/auth/AuthProvider";
import { pageLocale } from "@/web/ui/text/localeStore";

/**
 * The session provider of a live build, told the interface language: the
 * account follows the language chosen on the page.
 */
export function LiveSession({ children }: { children: ReactNode }) {
  return <AuthProvider language={pageLocale}>{children}</AuthProvider>;
}
