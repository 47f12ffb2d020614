"use client";

import { useRef, useState } from "react";
import type { FixedCost } from "@/web/data/records";
import { now, useActions } from "@/web/data/source";
import { useToast } from "@/web/ui/frame/toasts";
import { sanitizeAmountText } from "@/web/ui/money/amountText";
import { currencyOf } from "@/web/ui/money/currencies";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import {
  autoSwitchInput,
  editFixedForm,
  type FixedForm,
  fixedInputOf,
  isFormValid,
  newFixedForm,
} from "./fixedView";

export interface FixedEditor {
  form: FixedForm | null;
  decimals: number;
  valid: boolean;
  saving: boolean;
  confirming: boolean;
  openNew(): void;
  openEdit(item: FixedCost): void;
  close(): void;
  patch(fields: Partial<FixedForm>): void;
  setAmount(text: string): void;
  setCurrency(code: string): void;
  save(): Promise<void>;
  /** Deletes the cost being edited; rejects when the deletion failed (the confirmation stays). */
  remove(): Promise<void>;
  setAuto(item: FixedCost, on: boolean): Promise<void>;
  askRemove(): void;
  cancelRemove(): void;
}

/** The fixed-cost editor: one form at a time, saved and deleted through the data source. */
export function useFixedEditor(): FixedEditor {
  const actions = useActions();
  const showToast = useToast();
  const { t } = useTextAccessor();
  const { currency } = useDisplayContext();
  const [form, setForm] = useState<FixedForm | null>(null);
  const [saving, setSaving] = useState(false);
  const [confirming, setConfirming] = useState(false);
  // The latest form, so a retry from a toast and the switch see what is open now.
  const formRef = useRef(form);
  formRef.current = form;
  const savingRef = useRef(false);

  const decimals = currencyOf(form?.currency ?? currency).decimals;

  function open(next: FixedForm) {
    setForm(next);
    setConfirming(false);
  }

  function patch(fields: Partial<FixedForm>) {
    setForm((was) => (was ? { ...was, ...fields } : was));
  }

  async function saveForm(current: FixedForm) {
    if (!isFormValid(current) || savingRef.current) return;
    savingRef.current = true;
    setSaving(true);
    try {
      await actions.saveFixed(fixedInputOf(current));
      showToast(t("저장했어요"), "success");
      setForm(null);
      setConfirming(false);
    } catch {
      showToast(t("저장하지 못했어요"), "error", {
        action: { label: t("다시 하기"), run: () => void saveForm(current) },
      });
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
  }

  async function setAuto(item: FixedCost, on: boolean) {
    const onItem = () => formRef.current?.id === item.id;
    if (onItem()) patch({ auto: on });
    try {
      await actions.saveFixed(autoSwitchInput(item, on));
    } catch {
      if (onItem()) patch({ auto: item.auto });
      showToast(t("저장하지 못했어요"), "error", {
        action: { label: t("다시 하기"), run: () => void setAuto(item, on) },
      });
    }
  }

  async function remove() {
    const id = formRef.current?.id;
    if (!id) return;
    try {
      await actions.deleteFixed(id);
    } catch (error) {
      showToast(t("지우지 못했어요"), "error");
      throw error;
    }
    showToast(t("지웠어요"));
    setForm(null);
    setConfirming(false);
  }

  return {
    form,
    decimals,
    valid: isFormValid(form),
    saving,
    confirming,
    openNew: () => open(newFixedForm(currency, now())),
    openEdit: (item) => open(editFixedForm(item, currency)),
    close: () => {
      setForm(null);
      setConfirming(false);
    },
    patch,
    setAmount: (text) => patch({ amount: sanitizeAmountText(text, decimals) }),
    setCurrency: (code) =>
      setForm((was) =>
        was
          ? {
              ...was,
              currency: code,
              amount: sanitizeAmountText(was.amount, currencyOf(code).decimals),
            }
          : was,
      ),
    save: async () => {
      if (formRef.current) await saveForm(formRef.current);
    },
    remove,
    setAuto,
    askRemove: () => setConfirming(true),
    cancelRemove: () => setConfirming(false),
  };
}
