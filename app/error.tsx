"use client";

import { useEffect } from "react";
import { ErrorBlock } from "@/web/ui/frame/ErrorBlock";

/** A render error below the root outside the signed-in frame: the error block, whose retry renders again. */
export default function ErrorPage({ error, reset }: { error: Error; reset: () => void }) {
  useEffect(() => {
    console.error(error);
  }, [error]);
  return (
    <main style={{ display: "grid", placeItems: "center", minHeight: "100dvh" }}>
      <ErrorBlock retry={reset} />
    </main>
  );
}
