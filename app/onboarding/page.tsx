import type { Metadata } from "next";
import { OnboardingScreen } from "@/web/ui/onboarding/OnboardingScreen";

export const metadata: Metadata = {
  title: "시작하기 – 콩지 가계부",
  robots: { index: false, follow: true },
};

export default function Page() {
  return <OnboardingScreen />;
}
