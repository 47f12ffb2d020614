"use client";

import { useRef, useState } from "react";
import type { Household } from "@/web/data/records";
import { isCompleteCode, normaliseCode } from "./inviteCode";
import { joinErrorMessage } from "./joinErrors";

export type OnboardingStep = "choose" | "name" | "budget" | "invite" | "join";

export interface OnboardingActions {
  createHousehold(input: { name: string; monthlyBudget?: number }): Promise<Household>;
  joinHousehold(code: string): Promise<Household>;
}

export interface OnboardingState {
  step: OnboardingStep;
  name: string;
  budget: number | null;
  created: Household | null;
  creating: boolean;
  createError: boolean;
  code: string;
  joining: boolean;
  /** Korean text key of the last join failure. */
  joinError: string | null;
  go(step: OnboardingStep): void;
  setName(name: string): void;
  setBudget(budget: number | null): void;
  setCode(text: string): void;
  /** Creates the household; a passed budget (null included) is stored first and used. */
  create(budget?: number | null): Promise<void>;
  join(): Promise<void>;
  /** Finishes with the created household, when there is one. */
  finishCreated(): void;
}

export interface OnboardingOptions {
  /** A complete handed-over code, or "". */
  initialCode: string;
  /** The translation of "우리집". */
  initialName: string;
  actions: OnboardingActions;
  onFinish(household: Household): void;
}

/** The onboarding's one state, shared by the wide step form and the narrow card flow. */
export function useOnboarding({
  initialCode,
  initialName,
  actions,
  onFinish,
}: OnboardingOptions): OnboardingState {
  const [step, setStep] = useState<OnboardingStep>(initialCode ? "join" : "choose");
  const [name, setName] = useState(initialName);
  const [budget, setBudget] = useState<number | null>(null);
  const [created, setCreated] = useState<Household | null>(null);
  const [creating, setCreating] = useState(false);
  const [createError, setCreateError] = useState(false);
  const [code, setCodeValue] = useState(initialCode);
  const [joining, setJoining] = useState(false);
  const [joinError, setJoinError] = useState<string | null>(null);
  // Guards against a second request started before the first re-render.
  const busy = useRef({ creating: false, joining: false });

  function go(next: OnboardingStep) {
    setCreateError(false);
    setJoinError(null);
    setStep(next);
  }

  function setCode(text: string) {
    setJoinError(null);
    setCodeValue(normaliseCode(text).slice(0, 8));
  }

  async function create(passed?: number | null) {
    const trimmed = name.trim();
    if (busy.current.creating || trimmed === "") return;
    if (passed !== undefined) setBudget(passed);
    const chosen = passed !== undefined ? passed : budget;
    busy.current.creating = true;
    setCreating(true);
    setCreateError(false);
    try {
      const household = await actions.createHousehold(
        chosen !== null && chosen > 0
          ? { name: trimmed, monthlyBudget: chosen }
          : { name: trimmed },
      );
      setCreated(household);
      setStep("invite");
    } catch {
      setCreateError(true);
    } finally {
      busy.current.creating = false;
      setCreating(false);
    }
  }

  async function join() {
    if (busy.current.joining || !isCompleteCode(code)) return;
    busy.current.joining = true;
    setJoining(true);
    setJoinError(null);
    let household: Household;
    try {
      household = await actions.joinHousehold(code);
    } catch (error) {
      setJoinError(joinErrorMessage(error));
      busy.current.joining = false;
      setJoining(false);
      return;
    }
    // Joining stays on until the screen leaves.
    onFinish(household);
  }

  function finishCreated() {
    if (created) onFinish(created);
  }

  return {
    step,
    name,
    budget,
    created,
    creating,
    createError,
    code,
    joining,
    joinError,
    go,
    setName,
    setBudget,
    setCode,
    create,
    join,
    finishCreated,
  };
}
