"use client";

import { useEffect, useRef, useState } from "react";
import { keepQuickAddDraft } from "@/web/ui/frame/quickAddDraft";
import { takeTypedAhead } from "@/web/ui/frame/TypeAhead";
import { useToast } from "@/web/ui/frame/toasts";
import type { QuickAddSheetProps } from "@/web/ui/frame/uiFlags";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { NarrowQuickAdd } from "./NarrowQuickAdd";
import type { EntryValues } from "./quickAddRules";
import { useQuickAddModel } from "./useQuickAddModel";
import { WideQuickAdd } from "./WideQuickAdd";

/**
 * The quick-add sheet the frame mounts while a request is set: a new entry, or
 * the entry named by `editId` once the three latest months or the request's
 * `editMonth` have it. An edit of an entry none of them holds says so and closes.
 */
export default function QuickAddSheet({ request, onClose }: QuickAddSheetProps) {
  const model = useQuickAddModel(request.editId, request.editMonth);
  const wide = useIsWide();
  const showToast = useToast();
  const { t } = useTextAccessor();
  const { editMissing, editLoadFailed } = model;
  const latestClose = useRef(onClose);
  // What was typed survives the window crossing the wide threshold, and the
  // session ending: it is put away, and the request brings it back after sign-in.
  const carried = useRef<{ key: string; values: EntryValues } | null>(
    request.draft ? { key: request.editId ?? "new", values: request.draft } : null,
  );
  // Keys typed while this sheet's code loaded; a new entry's form starts with them.
  const [typedAhead] = useState(takeTypedAhead);
  latestClose.current = onClose;

  useEffect(() => {
    const { editId } = request;
    return keepQuickAddDraft(editId, () =>
      carried.current?.key === (editId ?? "new") ? carried.current.values : null,
    );
  }, [request]);

  useEffect(() => {
    if (!editMissing) return;
    showToast(
      editLoadFailed ? t("내역을 아직 불러오지 못했어요") : t("내역을 찾지 못했어요"),
      "error",
    );
    latestClose.current();
  }, [editMissing, editLoadFailed, showToast, t]);

  if (model.editPending || editMissing) return null;
  // A different entry, or a new one, starts a fresh form.
  const key = request.editId ?? "new";
  const form = {
    model,
    onClose,
    carried: carried.current?.key === key ? carried.current.values : null,
    typedAhead: request.editId ? "" : typedAhead,
    onValues: (values: EntryValues) => {
      carried.current = { key, values };
    },
  };
  return wide ? <WideQuickAdd key={key} {...form} /> : <NarrowQuickAdd key={key} {...form} />;
}
