import type { Metadata } from "next";
import type { ReactNode } from "react";
import { AppProviders } from "@/web/ui/frame/AppProviders";

export const metadata: Metadata = {
  robots: { index: false, follow: false },
};

/** The sign-in hand-over pages run inside the shared providers, without the session provider. */
export default function AuthLayout({ children }: { children: ReactNode }) {
  return <AppProviders>{children}</AppProviders>;
}
