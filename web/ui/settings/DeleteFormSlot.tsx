"use client";

import { lazy, Suspense } from "react";
import type { DeleteFormProps } from "./DeleteForm";

// Loaded when first shown: few people ever open it.
const DeleteForm = lazy(() => import("./DeleteForm").then((m) => ({ default: m.DeleteForm })));

export function DeleteFormSlot(props: DeleteFormProps) {
  return (
    <Suspense fallback={null}>
      <DeleteForm {...props} />
    </Suspense>
  );
}
