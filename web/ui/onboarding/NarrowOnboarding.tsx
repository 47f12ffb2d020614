"use client";

import { type FormEvent, lazy, type ReactNode, Suspense, useId, useState } from "react";
import { Button } from "@/web/ui/frame/Button";
import { Icon } from "@/web/ui/icons/Icon";
import { IconCircle } from "@/web/ui/icons/IconCircle";
import { onboardingBudgetLabel } from "@/web/ui/money/compactLabels";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { CodeCells } from "./CodeCells";
import { isCompleteCode } from "./inviteCode";
import styles from "./NarrowOnboarding.module.css";
import { useInviteSharing } from "./useInviteSharing";
import type { OnboardingState } from "./useOnboarding";

// The budget sheet belongs to the signed-in screens; onboarding loads it when it opens
// (React.lazy: next/dynamic's loader would join the page's first load).
const MonthlyBudgetSheet = lazy(() =>
  import("@/web/ui/budget/MonthlyBudgetSheet").then((module) => ({
    default: module.MonthlyBudgetSheet,
  })),
);

type ItemState = "done" | "current" | "coming";

function Item({
  state,
  icon,
  title,
  text,
  accent = false,
}: {
  state: ItemState;
  icon: string;
  title: string;
  text?: string;
  accent?: boolean;
}) {
  return (
    <li
      className={styles.item}
      data-state={state}
      data-accent={accent ? "" : undefined}
      aria-current={state === "current" ? "step" : undefined}
    >
      {state === "done" ? (
        <IconCircle name="check" size={36} icon={16} tone="soft" />
      ) : (
        <IconCircle
          name={icon}
          size={36}
          icon={18}
          tone={state === "current" ? (accent ? "fill" : "ink") : "dashed"}
        />
      )}
      <span className={styles.itemTexts}>
        <span className={styles.itemTitle}>{title}</span>
        {text ? <span className={styles.itemText}>{text}</span> : null}
      </span>
    </li>
  );
}

/** The narrow layout: a header with a step control and one card per step. */
export function NarrowOnboarding({ state }: { state: OnboardingState }) {
  const { t } = useTextAccessor();
  const [sheetOpen, setSheetOpen] = useState(false);
  const step = state.step === "choose" ? "name" : state.step;

  let right: ReactNode = null;
  if (step === "name") {
    right = (
      <button type="button" className={styles.pill} onClick={() => state.go("join")}>
        {t("초대 코드로 참여")}
      </button>
    );
  } else if (step === "invite") {
    right = (
      <button type="button" className={styles.close} onClick={state.finishCreated}>
        {t("닫기")}
      </button>
    );
  } else if (step === "join") {
    right = (
      <button type="button" className={styles.close} onClick={() => state.go("choose")}>
        {t("닫기")}
      </button>
    );
  }

  async function submitBudget(amount: number) {
    await state.create(amount > 0 ? amount : null);
    setSheetOpen(false);
  }

  return (
    <main className={styles.page}>
      <header className={styles.header}>
        <p className={styles.brand}>
          <span className={styles.brandSmall}>{t("둘이 쓰는")}</span>
          <span className={styles.brandBig}>{t("가계부")}</span>
        </p>
        {right}
      </header>
      {step === "name" && (
        <NameCard
          state={state}
          onNext={() => {
            state.go("budget");
            setSheetOpen(true);
          }}
        />
      )}
      {step === "budget" && <BudgetCard state={state} onOpenSheet={() => setSheetOpen(true)} />}
      {step === "invite" && <InviteCard state={state} />}
      {step === "join" && <JoinCard state={state} />}
      {sheetOpen && step === "budget" && (
        <Suspense fallback={null}>
          <MonthlyBudgetSheet
            initial={state.budget}
            onClose={() => setSheetOpen(false)}
            onSubmit={submitBudget}
          />
        </Suspense>
      )}
    </main>
  );
}

function NameCard({ state, onNext }: { state: OnboardingState; onNext: () => void }) {
  const { t } = useTextAccessor();
  const empty = state.name.trim() === "";
  function submit(event: FormEvent) {
    event.preventDefault();
    if (!empty) onNext();
  }
  return (
    <form className={styles.card} onSubmit={submit}>
      <ol className={styles.items}>
        <Item
          state="current"
          icon="note"
          title={t("가계부 이름")}
          text={t("둘만 보는 이름이에요.")}
        />
        <Item state="coming" icon="target" title={t("한 달 예산")} />
        <Item state="coming" icon="userPlus" title={t("파트너 초대")} />
      </ol>
      <div className={styles.inputPill}>
        <input
          className={styles.input}
          aria-label={t("가계부 이름")}
          value={state.name}
          maxLength={20}
          onChange={(event) => state.setName(event.target.value)}
        />
        <button
          type="submit"
          className={styles.arrow}
          aria-label={t("다음")}
          title={t("다음")}
          disabled={empty}
        >
          <Icon name="arrowRight" size={20} stroke={2.2} />
        </button>
      </div>
    </form>
  );
}

function BudgetCard({ state, onOpenSheet }: { state: OnboardingState; onOpenSheet: () => void }) {
  const { t } = useTextAccessor();
  return (
    <section className={styles.card}>
      <ol className={styles.items}>
        <Item state="done" icon="note" title={t("가계부 이름")} text={state.name.trim()} />
        <Item
          state="current"
          icon="target"
          title={t("한 달 예산")}
          text={t("나중에 바꿀 수 있어요.")}
        />
        <Item state="coming" icon="userPlus" title={t("파트너 초대")} />
      </ol>
      {state.createError && (
        <p className={styles.error} role="alert">
          {t("가계부를 만들지 못했어요. 다시 해 주세요.")}
        </p>
      )}
      <div className={styles.actions}>
        <Button block disabled={state.creating} onClick={onOpenSheet}>
          {t("예산 정하기")}
        </Button>
        <Button
          block
          variant="ghost"
          loading={state.creating}
          onClick={() => void state.create(null)}
        >
          {t("건너뛰기")}
        </Button>
      </div>
    </section>
  );
}

function InviteCard({ state }: { state: OnboardingState }) {
  const { t, locale } = useTextAccessor();
  const household = state.created;
  const code = household?.inviteCode ?? "";
  const budget = household?.monthlyBudget ?? null;
  const { send } = useInviteSharing(code);
  return (
    <section className={styles.card}>
      <ol className={styles.items}>
        <Item state="done" icon="note" title={t("가계부 이름")} text={household?.name ?? ""} />
        <Item
          state="done"
          icon="target"
          title={t("한 달 예산")}
          text={budget ? onboardingBudgetLabel(budget, locale) : ""}
        />
        <Item
          state="current"
          icon="userPlus"
          accent
          title={t("파트너 초대")}
          text={t("같은 가계부를 둘이 함께 봐요.")}
        />
      </ol>
      <div className={styles.codePill}>
        <span className={styles.code} role="img" aria-label={t("초대 코드 {code}", { code })}>
          {code}
        </span>
        <button type="button" className={styles.send} onClick={send}>
          <Icon name="share" size={16} />
          {t("보내기")}
        </button>
      </div>
      <div className={styles.actions}>
        <Button block variant="ghost" onClick={state.finishCreated}>
          {t("나중에 하고 바로 시작하기")}
        </Button>
      </div>
    </section>
  );
}

function JoinCard({ state }: { state: OnboardingState }) {
  const { t } = useTextAccessor();
  const errorId = useId();
  function submit(event: FormEvent) {
    event.preventDefault();
    void state.join();
  }
  return (
    <form className={styles.card} onSubmit={submit}>
      <ol className={styles.items}>
        <Item
          state="current"
          icon="userPlus"
          title={t("초대 코드로 참여")}
          text={t("파트너가 보낸 여덟 글자를 넣어요.")}
        />
      </ol>
      <CodeCells
        value={state.code}
        onChange={state.setCode}
        onEnter={() => void state.join()}
        error={state.joinError !== null}
        errorId={errorId}
        autoFocus
      />
      {state.joinError && (
        <p id={errorId} className={styles.error} role="alert">
          {t(state.joinError)}
        </p>
      )}
      <div className={styles.actions}>
        <Button type="submit" block disabled={!isCompleteCode(state.code)} loading={state.joining}>
          {t("참여하기")}
        </Button>
      </div>
    </form>
  );
}
