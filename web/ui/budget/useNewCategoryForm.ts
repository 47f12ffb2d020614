"use client";

import { useRef, useState } from "react";
import type { IconName } from "@/web/icons/isIconName";
import { useBudgetActions } from "./useBudgetActions";

export interface NewCategoryForm {
  name: string;
  setName(name: string): void;
  icon: IconName;
  setIcon(icon: IconName): void;
  busy: boolean;
  /** Adds the trimmed name as an expense category; what was typed stays after a failure. */
  submit(): Promise<void>;
}

/** The new-category form of the category screen; `onDone` runs after a successful add. */
export function useNewCategoryForm(onDone: () => void): NewCategoryForm {
  const { add } = useBudgetActions();
  const [name, setName] = useState("");
  const [icon, setIcon] = useState<IconName>("tag");
  const [busy, setBusy] = useState(false);
  const running = useRef(false);

  async function submit() {
    const trimmed = name.trim();
    if (trimmed === "" || running.current) return;
    running.current = true;
    setBusy(true);
    const added = await add(trimmed, icon);
    running.current = false;
    setBusy(false);
    if (added) onDone();
  }

  return { name, setName, icon, setIcon, busy, submit };
}
