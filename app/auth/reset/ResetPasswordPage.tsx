"use client";

import { type FormEvent, useEffect, useState } from "react";
import { resetPassword, takeResetToken } from "@/web/data/auth/passwordReset";
import { TextField } from "@/web/ui/elements/TextField";
import { Button } from "@/web/ui/frame/Button";
import { Logo } from "@/web/ui/frame/Logo";
import { textKey } from "@/web/ui/text/textKey";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "../../login/SignInScreen.module.css";

const TOO_SHORT = textKey("비밀번호는 6자 이상이어야 해요.");
const INVALID_LINK = textKey(
  "링크가 만료됐거나 이미 쓴 링크예요. 운영자에게 새 링크를 받아 주세요.",
);
const FAILED = textKey("비밀번호를 바꾸지 못했어요. 잠시 후 다시 시도해 주세요.");

/**
 * "/auth/reset#token=…", the page a password-reset link opens: the owner of the account sets a
 * new password, in the sign-in card's look. A link without a token, or one the server refuses
 * as unknown, used or expired, leaves only its message; setting the password signs every
 * device out, so the page ends with the way back to sign-in.
 */
export function ResetPasswordPage() {
  const { t } = useTextAccessor();
  // undefined until the address has been read.
  const [token, setToken] = useState<string | null | undefined>(undefined);
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [alert, setAlert] = useState<string | null>(null);
  const [done, setDone] = useState(false);

  useEffect(() => setToken(takeResetToken()), []);

  async function onSubmit(event: FormEvent) {
    event.preventDefault();
    if (busy || !token) return;
    setAlert(null);
    if (Array.from(password).length < 6) {
      setAlert(TOO_SHORT);
      return;
    }
    setBusy(true);
    const outcome = await resetPassword(token, password);
    setBusy(false);
    if (outcome === "done") setDone(true);
    else if (outcome === "invalid_link") setToken(null);
    else setAlert(outcome === "weak_password" ? TOO_SHORT : FAILED);
  }

  let body = null;
  if (done) {
    body = (
      <>
        <p className={styles.notice} role="status">
          {t("비밀번호를 바꿨어요. 새 비밀번호로 로그인해 주세요.")}
        </p>
        <Button variant="primary" block href="/login">
          {t("로그인하러 가기")}
        </Button>
      </>
    );
  } else if (token === null) {
    // Whoever still knows the old password can sign in with it.
    body = (
      <>
        <p className={styles.alert} role="alert">
          {t(INVALID_LINK)}
        </p>
        <Button variant="secondary" block href="/login">
          {t("로그인하러 가기")}
        </Button>
      </>
    );
  } else if (token !== undefined) {
    body = (
      <form className={styles.section} onSubmit={(event) => void onSubmit(event)} noValidate>
        <TextField
          label={t("새 비밀번호")}
          placeholder={t("새 비밀번호")}
          type="password"
          autoComplete="new-password"
          value={password}
          onChange={(event) => setPassword(event.target.value)}
        />
        <Button type="submit" variant="primary" block loading={busy}>
          {t("비밀번호 바꾸기")}
        </Button>
        {alert && (
          <p className={styles.alert} role="alert">
            {t(alert)}
          </p>
        )}
      </form>
    );
  }

  return (
    <main className={styles.screen}>
      <div className={styles.card}>
        <header className={styles.header}>
          <a className={styles.brand} href="/" aria-label={t("콩지 홈")}>
            <Logo size={30} />
            <span className={styles.brandName}>{t("콩지")}</span>
          </a>
          <h1 className={styles.title}>{t("새 비밀번호 정하기")}</h1>
        </header>
        {body}
      </div>
    </main>
  );
}
