"use client";

import { RootErrorView } from "@/web/ui/frame/RootErrorView";

export default function GlobalError({ error, reset }: { error: Error; reset: () => void }) {
  return <RootErrorView error={error} reset={reset} />;
}
