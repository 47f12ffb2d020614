import type { ReactNode } from "react";
import { AppProviders } from "@/web/ui/frame/AppProviders";

export default function LoginLayout({ children }: { children: ReactNode }) {
  return <AppProviders>{children}</AppProviders>;
}
