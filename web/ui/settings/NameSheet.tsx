"use client";

import { type FormEvent, useState } from "react";
import { TextField } from "@/web/ui/elements/TextField";
import { Button } from "@/web/ui/frame/Button";
import { Overlay } from "@/web/ui/frame/Overlay";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Settings.module.css";

export interface NameSheetProps {
  /** Translated title of the sheet. */
  title: string;
  /** Translated name of the field. */
  label: string;
  initial: string;
  maxLength: number;
  /** True when saved (or nothing needed saving): the sheet closes; false keeps it open. */
  save: (text: string) => Promise<boolean>;
  onClose: () => void;
}

/** A sheet with one name field and "저장". */
export function NameSheet({ title, label, initial, maxLength, save, onClose }: NameSheetProps) {
  const { t } = useTextAccessor();
  const [text, setText] = useState(initial);
  const [busy, setBusy] = useState(false);

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (busy || text.trim() === "") return;
    setBusy(true);
    const saved = await save(text);
    setBusy(false);
    if (saved) onClose();
  }

  return (
    <Overlay label={title} onClose={onClose}>
      <form className={styles.sheetBody} onSubmit={submit}>
        <h2 className={styles.sheetTitle}>{title}</h2>
        <TextField
          label={label}
          maxLength={maxLength}
          autoComplete="off"
          autoFocus
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
        <Button
          type="submit"
          variant="primary"
          height={50}
          block
          disabled={text.trim() === ""}
          loading={busy}
        >
          {t("저장")}
        </Button>
      </form>
    </Overlay>
  );
}
