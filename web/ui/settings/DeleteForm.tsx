"use client";

import { type FormEvent, useState } from "react";
import { Button } from "@/web/ui/frame/Button";
import { useToast } from "@/web/ui/frame/toasts";
import { Icon } from "@/web/ui/icons/Icon";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Settings.module.css";
import { deleteWordTyped } from "./settingsView";

export interface DeleteFormProps {
  householdName: string;
  partnerName: string | null;
  deleteAccount: () => Promise<void>;
}

/** What deleting the account does, and the typed confirmation that allows it. */
export function DeleteForm({ householdName, partnerName, deleteAccount }: DeleteFormProps) {
  const { t } = useTextAccessor();
  const showToast = useToast();
  const [typed, setTyped] = useState("");
  const [busy, setBusy] = useState(false);
  const word = t("탈퇴");
  const ready = deleteWordTyped(typed, word);

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (!ready || busy) return;
    setBusy(true);
    try {
      await deleteAccount();
    } catch {
      setBusy(false);
      showToast(t("탈퇴하지 못했어요"), "error");
    }
  }

  return (
    <form className={styles.deleteForm} onSubmit={submit}>
      <span className={styles.deleteIcon}>
        <Icon name="trash" size={24} />
      </span>
      <h2 className={styles.sheetTitle}>{t("탈퇴하면")}</h2>
      <dl className={styles.deleteFacts}>
        <div>
          <dt>{t("내 기록")}</dt>
          <dd>{t("모두 지워져요")}</dd>
        </div>
        <div>
          <dt>{t("{name} 가계부", { name: householdName })}</dt>
          <dd>{partnerName ? t("{name}만 남아요", { name: partnerName }) : t("같이 지워져요")}</dd>
        </div>
        <div>
          <dt>{t("되돌리기")}</dt>
          <dd className={styles.dangerText}>{t("안 돼요")}</dd>
        </div>
      </dl>
      <input
        className={styles.nameInput}
        aria-label={t("확인을 위해 {word}라고 입력", { word })}
        placeholder={t("'{word}' 입력", { word })}
        autoComplete="off"
        autoCapitalize="off"
        autoCorrect="off"
        spellCheck={false}
        value={typed}
        onChange={(event) => setTyped(event.target.value)}
      />
      <Button
        type="submit"
        variant="dangerSolid"
        height={50}
        block
        disabled={!ready}
        loading={busy}
      >
        {t("탈퇴하기")}
      </Button>
    </form>
  );
}
