"use client";

import { type FormEvent, useId } from "react";
import { Button } from "@/web/ui/frame/Button";
import { now } from "@/web/ui/frame/frameSource";
import { Logo } from "@/web/ui/frame/Logo";
import { Icon } from "@/web/ui/icons/Icon";
import { formatMoney, moneyParts } from "@/web/ui/money/formatMoney";
import { textKey } from "@/web/ui/text/textKey";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { budgetFromText, dailyAllowance } from "./budgetDay";
import { CodeCells } from "./CodeCells";
import { isCompleteCode } from "./inviteCode";
import { useInviteSharing } from "./useInviteSharing";
import type { OnboardingState } from "./useOnboarding";
import styles from "./WideOnboarding.module.css";

const STEPS = [
  { step: "name", label: textKey("가계부 이름") },
  { step: "budget", label: textKey("한 달 예산") },
  { step: "invite", label: textKey("파트너 초대") },
] as const;

/** The wide layout: a chooser, then a three-step form. */
export function WideOnboarding({ state }: { state: OnboardingState }) {
  return state.step === "choose" || state.step === "join" ? (
    <Chooser state={state} />
  ) : (
    <StepForm state={state} />
  );
}

function Chooser({ state }: { state: OnboardingState }) {
  const { t } = useTextAccessor();
  const errorId = useId();
  function submit(event: FormEvent) {
    event.preventDefault();
    void state.join();
  }
  return (
    <main className={styles.page}>
      <div className={styles.chooser}>
        <Logo size={40} />
        <h1 className={styles.title}>{t("어떻게 시작할까요?")}</h1>
        <div className={styles.panels}>
          <section className={styles.panel} aria-labelledby="onboarding-new">
            <p className={styles.eyebrow}>{t("처음이에요")}</p>
            <h2 id="onboarding-new" className={styles.panelTitle}>
              {t("새 가계부 만들기")}
            </h2>
            <p className={styles.text}>
              {t("이름과 한 달 예산을 정하고 파트너를 초대해요. 1분이면 돼요.")}
            </p>
            <div className={styles.panelAction}>
              <Button block onClick={() => state.go("name")}>
                {t("만들기")}
              </Button>
            </div>
          </section>
          <form className={styles.panel} aria-labelledby="onboarding-join" onSubmit={submit}>
            <p className={styles.eyebrow}>{t("파트너가 먼저 만들었어요")}</p>
            <h2 id="onboarding-join" className={styles.panelTitle}>
              {t("초대 코드로 참여")}
            </h2>
            <p className={styles.text}>{t("파트너가 보낸 여덟 글자를 넣어요.")}</p>
            <CodeCells
              value={state.code}
              onChange={state.setCode}
              onEnter={() => void state.join()}
              error={state.joinError !== null}
              errorId={errorId}
              autoFocus={state.step === "join"}
            />
            {state.joinError && (
              <p id={errorId} className={styles.error} role="alert">
                {t(state.joinError)}
              </p>
            )}
            <div className={styles.panelAction}>
              <Button
                type="submit"
                variant="outline"
                block
                disabled={!isCompleteCode(state.code)}
                loading={state.joining}
              >
                {t("참여하기")}
              </Button>
            </div>
          </form>
        </div>
      </div>
    </main>
  );
}

function StepForm({ state }: { state: OnboardingState }) {
  const { t } = useTextAccessor();
  const current = STEPS.findIndex((item) => item.step === state.step);

  function submit(event: FormEvent) {
    event.preventDefault();
    if (state.step === "name") {
      if (state.name.trim() !== "") state.go("budget");
    } else if (state.step === "budget") {
      void state.create();
    } else if (state.step === "invite") {
      state.finishCreated();
    }
  }

  return (
    <main className={styles.page}>
      <form className={styles.form} onSubmit={submit}>
        <div className={styles.formHead}>
          <Logo size={32} />
          {state.step !== "invite" && (
            <button type="button" className={styles.back} onClick={() => state.go("choose")}>
              <Icon name="arrowLeft" size={16} />
              {t("처음으로")}
            </button>
          )}
        </div>
        <ol className={styles.steps} aria-label={t("단계")}>
          {STEPS.map((item, index) => (
            <li
              key={item.step}
              className={styles.stepItem}
              data-state={index < current ? "done" : index === current ? "current" : "coming"}
              aria-current={index === current ? "step" : undefined}
            >
              <span className={styles.stepNumber}>
                {index < current ? <Icon name="check" size={14} stroke={2.4} /> : index + 1}
              </span>
              <span>{t(item.label)}</span>
            </li>
          ))}
        </ol>
        {state.step === "name" && <NameStep state={state} />}
        {state.step === "budget" && <BudgetStep state={state} />}
        {state.step === "invite" && <InviteStep state={state} />}
      </form>
    </main>
  );
}

function MainButton({
  label,
  disabled,
  loading,
  autoFocus,
}: {
  label: string;
  disabled?: boolean;
  loading?: boolean;
  autoFocus?: boolean;
}) {
  return (
    <Button type="submit" disabled={disabled} loading={loading} autoFocus={autoFocus}>
      {label}
      <span className={styles.enter} aria-hidden="true">
        ↵
      </span>
    </Button>
  );
}

function NameStep({ state }: { state: OnboardingState }) {
  const { t } = useTextAccessor();
  const hintId = useId();
  return (
    <>
      <h1 className={styles.stepTitle}>{t("가계부 이름을 정해요")}</h1>
      <input
        className={styles.bigInput}
        aria-label={t("가계부 이름")}
        aria-describedby={hintId}
        value={state.name}
        maxLength={20}
        // biome-ignore lint/a11y/noAutofocus: the step's one field; the person came here to type it
        autoFocus
        onChange={(event) => state.setName(event.target.value)}
      />
      <p id={hintId} className={styles.hint}>
        {t("둘만 보는 이름이에요. 나중에 바꿀 수 있어요.")}
      </p>
      <div className={styles.buttons}>
        <MainButton label={t("다음")} disabled={state.name.trim() === ""} />
      </div>
    </>
  );
}

function BudgetStep({ state }: { state: OnboardingState }) {
  const { t } = useTextAccessor();
  const { prefix, suffix } = moneyParts(0, "KRW");
  const shown = state.budget === null ? "" : moneyParts(state.budget, "KRW").whole;
  let line: React.ReactNode;
  if (state.createError) {
    line = (
      <p className={styles.error} role="alert">
        {t("가계부를 만들지 못했어요. 다시 해 주세요.")}
      </p>
    );
  } else if (state.budget !== null) {
    line = (
      <p className={styles.hint}>
        {t("하루 {amount}", { amount: formatMoney(dailyAllowance(state.budget, now()), "KRW") })}
      </p>
    );
  } else {
    line = <p className={styles.hint}>{t("나중에 바꿀 수 있어요.")}</p>;
  }
  return (
    <>
      <h1 className={styles.stepTitle}>{t("한 달 예산을 정해요")}</h1>
      <div className={styles.amountField}>
        {prefix && <span className={styles.unit}>{prefix}</span>}
        <input
          className={styles.amountInput}
          aria-label={t("한 달 예산")}
          inputMode="numeric"
          placeholder="0"
          value={shown}
          // biome-ignore lint/a11y/noAutofocus: the step's one field
          autoFocus
          onChange={(event) => state.setBudget(budgetFromText(event.target.value))}
        />
        {suffix && <span className={styles.unit}>{suffix}</span>}
      </div>
      {line}
      <div className={styles.buttons}>
        <Button variant="ghost" disabled={state.creating} onClick={() => void state.create(null)}>
          {t("건너뛰기")}
        </Button>
        <MainButton label={t("다음")} loading={state.creating} />
      </div>
    </>
  );
}

function InviteStep({ state }: { state: OnboardingState }) {
  const { t } = useTextAccessor();
  const code = state.created?.inviteCode ?? "";
  const { copy } = useInviteSharing(code);
  return (
    <>
      <h1 className={styles.stepTitle}>{t("파트너를 초대해요")}</h1>
      <p className={styles.code} role="img" aria-label={t("초대 코드 {code}", { code })}>
        {code}
      </p>
      <p className={styles.hint}>{t("같은 가계부를 둘이 함께 봐요.")}</p>
      <div className={styles.buttons}>
        <Button variant="outline" onClick={copy}>
          <Icon name="copy" size={18} />
          {t("코드 복사")}
        </Button>
        <MainButton label={t("시작하기")} autoFocus />
      </div>
    </>
  );
}
