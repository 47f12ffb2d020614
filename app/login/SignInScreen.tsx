"use client";

import type { AuthError } from "@supabase/auth-js";
import { type FormEvent, type ReactNode, useEffect, useRef, useState } from "react";
import { isDesktop, siteOrigin } from "@/web/data/auth/environment";
import { finishSignIn } from "@/web/data/auth/finishSignIn";
import { startDesktopGoogleSignIn } from "@/web/data/auth/google/desktopSignIn";
import { signInWithGoogleIdToken } from "@/web/data/auth/google/idToken";
import { promptOneTap } from "@/web/data/auth/google/oneTap";
import { listenGoogleResult } from "@/web/data/auth/google/result";
import { startWebGoogleSignIn } from "@/web/data/auth/google/webSignIn";
import { rememberNext, SESSION_ENDED, takeNext } from "@/web/data/auth/returnPath";
import { hasStoredSession, loadAuthClient } from "@/web/data/auth/storedSession";
import { DATA_SOURCE, GOOGLE_CLIENT_ID } from "@/web/data/buildSettings";
import { TextField } from "@/web/ui/elements/TextField";
import { Button } from "@/web/ui/frame/Button";
import { Logo } from "@/web/ui/frame/Logo";
import { hasQuickAddDraft } from "@/web/ui/frame/quickAddDraftKey";
import { useIsWide } from "@/web/ui/frame/useIsWide";
import { Icon } from "@/web/ui/icons/Icon";
import { textKey } from "@/web/ui/text/textKey";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { GoogleMark } from "./GoogleMark";
import styles from "./SignInScreen.module.css";

/** Google's message for a sign-in that could not be finished. */
const GOOGLE_FAILED = textKey("Google 로그인을 마치지 못했어요. 다시 시도해 주세요.");
const GOOGLE_NOT_STARTED = textKey(
  "Google 로그인을 시작하지 못했어요. 잠시 후 다시 시도해 주세요.",
);
/** Why the app sent the person here: their session ended without a sign-out. */
const SESSION_ENDED_TEXT = textKey("로그인이 풀렸어요. 다시 로그인해 주세요.");
const SESSION_ENDED_WITH_DRAFT = textKey(
  "로그인이 풀렸어요. 다시 로그인하면 쓰던 기록이 그대로 열려요.",
);
/** After the pop-up's window closes without an answer, the opener regains the focus. */
const POPUP_CLOSED_WAIT_MS = 1500;

/** One message at a time: an alert under its button, or a notice below both. */
type Message = { place: "google" | "email" | "notice"; key: string } | null;

const isDemo = () => DATA_SOURCE === "fixture";
/** Google sign-in needs the build's client id (the demo's button only opens the app). */
const offersGoogle = () => isDemo() || GOOGLE_CLIENT_ID !== "";
const replacePage = (path: string) => window.location.replace(path);
const openPage = (path: string) => window.location.assign(path);

export interface SignInScreenProps {
  /** A sign-in is being finished elsewhere on this page. */
  pending?: boolean;
  /**
   * The page's "error" parameter; "oauth" starts with Google's message,
   * "session" with the notice that the session ended.
   */
  error?: string | null;
}

function firstMessage(error: string | null): Message {
  if (error === "oauth") return { place: "google", key: GOOGLE_FAILED };
  if (error === SESSION_ENDED) {
    return {
      place: "notice",
      key: hasQuickAddDraft() ? SESSION_ENDED_WITH_DRAFT : SESSION_ENDED_TEXT,
    };
  }
  return null;
}

/** The sign-in screen of "/login", also shown while "/auth/…" pages finish a sign-in. */
export function SignInScreen({ pending = false, error = null }: SignInScreenProps) {
  const { t } = useTextAccessor();
  const wide = useIsWide();
  const [desktop, setDesktop] = useState(false);
  const [message, setMessage] = useState<Message>(() => firstMessage(error));
  const [googleBusy, setGoogleBusy] = useState(false);
  const [emailBusy, setEmailBusy] = useState(false);
  const [fieldsOpen, setFieldsOpen] = useState(false);
  const [showSignUp, setShowSignUp] = useState(false);
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const emailField = useRef<HTMLInputElement>(null);
  /** The state of the pop-up this screen opened, while its answer is awaited. */
  const awaited = useRef<string | null>(null);
  const focusTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    setDesktop(isDesktop());
    rememberNext(new URLSearchParams(window.location.search).get("next"));
  }, []);

  useEffect(() => {
    // Without a stored session there is nothing to find, and the client's code
    // waits until a sign-in starts.
    if (pending || !hasStoredSession()) return;
    let active = true;
    loadAuthClient()
      .then((client) => client.getSession())
      .then(({ data }) => {
        if (active && data.session) replacePage(takeNext());
      })
      .catch(() => {});
    return () => {
      active = false;
    };
  }, [pending]);

  useEffect(() => {
    if (pending || isDesktop() || isDemo()) return;
    const failGoogle = () => {
      setGoogleBusy(false);
      setMessage({ place: "google", key: GOOGLE_FAILED });
    };
    const stopListening = listenGoogleResult((result) => {
      if (awaited.current === null || result.state !== awaited.current) return;
      awaited.current = null;
      clearTimeout(focusTimer.current);
      if (result.ok) {
        setGoogleBusy(true);
        finishSignIn(replacePage).catch(failGoogle);
        return;
      }
      setGoogleBusy(false);
      if (!result.cancelled) setMessage({ place: "google", key: GOOGLE_FAILED });
    });
    const onFocus = () => {
      if (awaited.current === null) return;
      clearTimeout(focusTimer.current);
      focusTimer.current = setTimeout(() => {
        if (awaited.current === null) return;
        awaited.current = null;
        setGoogleBusy(false);
      }, POPUP_CLOSED_WAIT_MS);
    };
    window.addEventListener("focus", onFocus);
    const stopOneTap = GOOGLE_CLIENT_ID
      ? promptOneTap((credential, rawNonce) => {
          setMessage(null);
          setGoogleBusy(true);
          signInWithGoogleIdToken(credential, rawNonce)
            .then(() => finishSignIn(replacePage))
            .catch(failGoogle);
        })
      : () => {};
    return () => {
      stopListening();
      stopOneTap();
      window.removeEventListener("focus", onFocus);
      clearTimeout(focusTimer.current);
    };
  }, [pending]);

  const locked = pending || googleBusy || emailBusy;

  async function onGoogle() {
    setMessage(null);
    if (isDemo()) {
      openPage(takeNext());
      return;
    }
    setGoogleBusy(true);
    if (isDesktop()) {
      const failure = await startDesktopGoogleSignIn();
      setGoogleBusy(false);
      setMessage(
        failure
          ? { place: "google", key: GOOGLE_NOT_STARTED }
          : {
              place: "notice",
              key: textKey("브라우저에서 Google 로그인을 마치면 앱으로 돌아와요."),
            },
      );
      return;
    }
    void loadAuthClient().catch(() => {}); // for the answer the pop-up sends back
    try {
      const { state } = await startWebGoogleSignIn();
      awaited.current = state;
    } catch {
      setGoogleBusy(false);
      setMessage({ place: "google", key: GOOGLE_NOT_STARTED });
    }
  }

  async function onEmail(event: FormEvent) {
    event.preventDefault();
    if (!fieldsOpen) {
      setFieldsOpen(true);
      if (!isDemo()) void loadAuthClient().catch(() => {}); // ready by the time the form is sent
      return;
    }
    setMessage(null);
    setShowSignUp(false);
    const trimmed = email.trim();
    if (!trimmed || !password) {
      setMessage({ place: "email", key: textKey("이메일과 비밀번호를 모두 입력해 주세요.") });
      return;
    }
    if (isDemo()) {
      openPage(takeNext());
      return;
    }
    setEmailBusy(true);
    try {
      const { error: refusal } = await (await loadAuthClient()).signInWithPassword({
        email: trimmed,
        password,
      });
      if (refusal) throw refusal;
      replacePage(takeNext());
    } catch (failure) {
      setEmailBusy(false);
      if ((failure as AuthError | null)?.status === 400) {
        setMessage({ place: "email", key: textKey("이메일이나 비밀번호를 확인해 주세요.") });
        setShowSignUp(true);
      } else {
        setMessage({
          place: "email",
          key: textKey("로그인하지 못했어요. 잠시 후 다시 시도해 주세요."),
        });
      }
    }
  }

  async function onSignUp() {
    setMessage(null);
    if (password.length < 6) {
      setMessage({ place: "email", key: textKey("비밀번호는 6자 이상이어야 해요.") });
      return;
    }
    setEmailBusy(true);
    try {
      const { data, error: refusal } = await (await loadAuthClient()).signUp({
        email: email.trim(),
        password,
        options: { emailRedirectTo: `${siteOrigin()}/auth/callback` },
      });
      if (refusal) throw refusal;
      if (data.session) {
        replacePage(takeNext());
        return;
      }
      setEmailBusy(false);
      setShowSignUp(false);
      setMessage({
        place: "notice",
        key: textKey("계정을 만들었어요. 받은 편지함에서 인증 메일을 확인해 주세요."),
      });
    } catch {
      setEmailBusy(false);
      setMessage({
        place: "email",
        key: textKey("계정을 만들지 못했어요. 잠시 후 다시 시도해 주세요."),
      });
    }
  }

  useEffect(() => {
    if (fieldsOpen) emailField.current?.focus();
  }, [fieldsOpen]);

  const alertAt = (place: "google" | "email") =>
    message?.place === place ? (
      <p className={styles.alert} role="alert">
        {t(message.key)}
      </p>
    ) : null;

  const terms = <strong key="terms">{t("이용약관")}</strong>;
  const privacy = <strong key="privacy">{t("개인정보 처리방침")}</strong>;
  let consent: ReactNode;
  if (wide) {
    consent = t("계속하면 {terms}과 {privacy}에 동의해요")
      .split(/(\{terms\}|\{privacy\})/)
      .map((piece) => (piece === "{terms}" ? terms : piece === "{privacy}" ? privacy : piece));
  } else {
    consent = [terms, " · ", privacy];
  }

  const brand = (
    <>
      <Logo size={30} />
      <span className={styles.brandName}>{t("콩지")}</span>
    </>
  );

  return (
    <main className={styles.screen}>
      <div className={styles.card}>
        <header className={styles.header}>
          {desktop ? (
            <span className={styles.brand}>{brand}</span>
          ) : (
            <a className={styles.brand} href="/" aria-label={t("콩지 홈")}>
              {brand}
            </a>
          )}
          {wide ? (
            <>
              <h1 className={styles.title}>{t("콩지 시작하기")}</h1>
              <p className={styles.subtitle}>
                {t("처음이면 가계부를 만들고, 쓰던 분은 이어서 써요.")}
              </p>
            </>
          ) : (
            <p className={styles.tagline}>{t("둘이 쓰는 가계부")}</p>
          )}
        </header>

        <div className={styles.section}>
          {offersGoogle() && (
            <Button variant="outline" block disabled={locked} onClick={() => void onGoogle()}>
              {pending || googleBusy ? (
                <span className={styles.spinner} data-testid="google-spinner">
                  <Icon name="spinner" size={18} />
                </span>
              ) : (
                <GoogleMark />
              )}
              {t("Google로 계속하기")}
            </Button>
          )}
          {alertAt("google")}
        </div>

        <form className={styles.section} onSubmit={(event) => void onEmail(event)} noValidate>
          {fieldsOpen && (
            <div className={styles.fields}>
              <TextField
                ref={emailField}
                label={t("이메일")}
                placeholder={t("이메일")}
                type="email"
                autoComplete="email"
                value={email}
                onChange={(event) => setEmail(event.target.value)}
              />
              <TextField
                label={t("비밀번호")}
                placeholder={t("비밀번호")}
                type="password"
                autoComplete="current-password"
                value={password}
                onChange={(event) => setPassword(event.target.value)}
              />
            </div>
          )}
          <Button
            type="submit"
            variant="primary"
            block
            disabled={pending || googleBusy}
            loading={emailBusy}
          >
            {t("이메일로 계속하기")}
          </Button>
          {alertAt("email")}
          {showSignUp && (
            <Button
              variant="ghost"
              block
              height={48}
              disabled={locked}
              onClick={() => void onSignUp()}
            >
              {t("처음이신가요? 이 이메일로 계정 만들기")}
            </Button>
          )}
        </form>

        {message?.place === "notice" && (
          <p className={styles.notice} role="status">
            {t(message.key)}
          </p>
        )}

        <p className={styles.consent}>{consent}</p>
        <p className={styles.hint}>{t("초대 코드를 받았다면 로그인한 다음에 넣어요")}</p>
      </div>
    </main>
  );
}
