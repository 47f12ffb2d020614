import type { ReactNode } from "react";
import { SignInProviders } from "@/web/ui/frame/SignInProviders";

export default function LoginLayout({ children }: { children: ReactNode }) {
  return <SignInProviders>{children}</SignInProviders>;
}
