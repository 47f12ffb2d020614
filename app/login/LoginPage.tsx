"use client";

import { useSearchParams } from "next/navigation";
import { SignInScreen } from "./SignInScreen";

/** "/login": the sign-in screen, started afresh whenever the "error" parameter changes. */
export function LoginPage() {
  const error = useSearchParams().get("error");
  return <SignInScreen key={error ?? ""} error={error} />;
}
