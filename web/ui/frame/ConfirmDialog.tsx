"use client";

import { useState } from "react";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { Button } from "./Button";
import styles from "./ConfirmDialog.module.css";
import { Overlay } from "./Overlay";

export interface ConfirmDialogProps {
  /** Translated question. */
  title: string;
  /** Translated label of the confirm button. */
  confirmLabel: string;
  danger?: boolean;
  /** When it resolves the dialog closes; when it rejects the dialog stays (the caller reports). */
  onConfirm: () => unknown | Promise<unknown>;
  onClose: () => void;
}

/** A dialog layer with a title, "취소" and the confirm button. */
export function ConfirmDialog({
  title,
  confirmLabel,
  danger = false,
  onConfirm,
  onClose,
}: ConfirmDialogProps) {
  const { t } = useTextAccessor();
  const [running, setRunning] = useState(false);

  async function confirm() {
    if (running) return;
    setRunning(true);
    try {
      await onConfirm();
    } catch {
      setRunning(false);
      return;
    }
    setRunning(false);
    onClose();
  }

  return (
    <Overlay mode="dialog" label={title} onClose={running ? () => {} : onClose}>
      <h2 className={styles.title}>{title}</h2>
      <div className={styles.buttons}>
        <Button variant="secondary" height={50} block disabled={running} onClick={onClose}>
          {t("취소")}
        </Button>
        <Button
          variant={danger ? "dangerSolid" : "primary"}
          height={50}
          block
          loading={running}
          onClick={confirm}
        >
          {confirmLabel}
        </Button>
      </div>
    </Overlay>
  );
}
