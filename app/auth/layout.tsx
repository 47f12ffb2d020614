import type { Metadata } from "next";
import type { ReactNode } from "react";
import { SignInProviders } from "@/web/ui/frame/SignInProviders";

export const metadata: Metadata = {
  robots: { index: false, follow: false },
};

/** The sign-in hand-over pages run inside the sign-in providers, without the session provider or the query cache. */
export default function AuthLayout({ children }: { children: ReactNode }) {
  return <SignInProviders>{children}</SignInProviders>;
}
