import { formatMoney, formatNumber } from "@/web/ui/money/formatMoney";
import { objectParticle } from "@/web/ui/quickadd/quickAddRules";
import type { TextParams } from "@/web/ui/text/fillPlaceholders";
import type { Locale } from "@/web/ui/text/localeStore";
import {
  PREVIEW_BUDGET,
  PREVIEW_CATEGORIES,
  PREVIEW_CONTEXT,
  PREVIEW_RENT,
  PREVIEW_TODAY,
  type PreviewRow,
  type PreviewState,
  type PreviewTab,
  type PreviewWho,
  previewFigures,
} from "./previewModel";

/**
 * The preview's markup as HTML text, so that the page's pre-rendering and the
 * small script that runs it draw it the same way. Every text goes through `t`;
 * what the visitor typed is escaped and shown as typed.
 */

export type Translate = (key: string, params?: TextParams) => string;

export interface PreviewText {
  t: Translate;
  locale: Locale;
}

export function escapeHtml(text: string): string {
  return text
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;")
    .replaceAll("'", "&#39;");
}

/** Won as the app writes it in Korean (12,000원); English puts the sign first (₩12,000). */
export function previewMoney(amount: number, locale: Locale): string {
  return locale === "ko"
    ? formatMoney(amount, PREVIEW_CONTEXT.currency)
    : `₩${formatNumber(amount, PREVIEW_CONTEXT.currency)}`;
}

const TABS: readonly PreviewTab[] = ["home", "list", "who"];

function tabLabel(tab: PreviewTab, t: Translate): string {
  if (tab === "home") return t("홈");
  if (tab === "list") return t("내역");
  return t("누가 썼나");
}

function whoName(who: PreviewWho, t: Translate): string {
  if (who === "me") return t("서연");
  if (who === "partner") return t("도윤");
  return t("공동");
}

function whoInitial(who: PreviewWho, { t, locale }: PreviewText): string {
  if (who === "me") return locale === "ko" ? t("나") : t("서");
  if (who === "partner") return t("도");
  // "Shared" would not fit the small circle; English shows "Us".
  return locale === "ko" ? t("공") : t("우리");
}

function categoryName(id: string | null, t: Translate): string {
  const name = PREVIEW_CATEGORIES.find((c) => c.id === id)?.name;
  if (name === "식비") return t("식비");
  if (name === "카페") return t("카페");
  if (name === "생활") return t("생활");
  if (name === "교통") return t("교통");
  if (name === "데이트") return t("데이트");
  return t("기타");
}

/** The sample's own names are dictionary keys; a typed name stays as typed. */
function rowName(row: PreviewRow, t: Translate): string {
  if (row.typed) return row.name;
  if (row.name === "성수 감자탕") return t("성수 감자탕");
  if (row.name === "카카오T") return t("카카오T");
  if (row.name === "스타벅스") return t("스타벅스");
  return categoryName(row.categoryId, t);
}

function rowMoney(row: PreviewRow, text: PreviewText): string {
  if (row.amount === 58_200) return text.t("58,200원");
  if (row.amount === 12_000) return text.t("12,000원");
  return previewMoney(row.amount, text.locale);
}

function dayLabel(day: string, t: Translate): string {
  if (day === PREVIEW_TODAY) return t("오늘");
  if (day === "2026-11-13") return t("어제");
  return t("{m}월 {d}일", { m: Number(day.slice(5, 7)), d: Number(day.slice(8, 10)) });
}

function avatar(who: PreviewWho, text: PreviewText): string {
  return `<span class="pv-avatar pv-${who}" aria-hidden="true">${escapeHtml(whoInitial(who, text))}</span>`;
}

function rowHtml(row: PreviewRow, text: PreviewText): string {
  const { t } = text;
  return `<li class="pv-row${row.id.startsWith("p-new") ? " pv-fresh" : ""}">${avatar(row.who, text)}<span class="pv-rowMain"><span class="pv-rowName">${escapeHtml(rowName(row, t))}</span><span class="pv-rowSub">${escapeHtml(`${whoName(row.who, t)} · ${categoryName(row.categoryId, t)}`)}</span></span><span class="pv-rowAmount">${escapeHtml(rowMoney(row, text))}</span></li>`;
}

function homePanel(state: PreviewState, text: PreviewText): string {
  const { t, locale } = text;
  const figures = previewFigures(state);
  const room = figures.dailyLimit - figures.todaySpent;
  const over = room < 0;
  const bar = Math.min(100, figures.usedPercent);
  return [
    `<div class="pv-hero${over ? " pv-over" : ""}">`,
    `<span class="pv-label">${escapeHtml(over ? t("오늘 넘은 돈") : t("오늘 쓸 수 있는 돈"))}</span>`,
    `<strong class="pv-big" data-preview-room>${escapeHtml(previewMoney(Math.abs(room), locale))}</strong>`,
    `<span class="pv-pair"><span>${escapeHtml(t("오늘 쓴 돈"))} <b data-preview-today>${escapeHtml(previewMoney(figures.todaySpent, locale))}</b></span><span>${escapeHtml(t("하루 한도 {amount}", { amount: previewMoney(figures.dailyLimit, locale) }))}</span></span>`,
    "</div>",
    `<div class="pv-budget"><div class="pv-budgetHead"><span>${escapeHtml(t("{m}월 쓴 돈", { m: 11 }))}</span><b>${escapeHtml(previewMoney(figures.monthSpent, locale))}</b></div>`,
    `<div class="pv-bar" aria-hidden="true"><span style="width:${bar}%"></span></div>`,
    `<span class="pv-rowSub">${escapeHtml(t("예산 {amount} 중 {n}%", { amount: previewMoney(PREVIEW_BUDGET, locale), n: figures.usedPercent }))}</span></div>`,
    `<ul class="pv-list">${state.rows
      .slice(0, 3)
      .map((row) => rowHtml(row, text))
      .join("")}</ul>`,
    `<div class="pv-fixed"><span class="pv-label">${escapeHtml(t("남은 고정"))}</span><span class="pv-fixedRow"><span>${escapeHtml(t("월세"))} · ${escapeHtml(t("매달 {d}일", { d: PREVIEW_RENT.day }))}</span><b>${escapeHtml(previewMoney(PREVIEW_RENT.amount, locale))}</b></span></div>`,
  ].join("");
}

function listPanel(state: PreviewState, text: PreviewText): string {
  const days = [...new Set(state.rows.map((row) => row.day))];
  return days
    .map(
      (day) =>
        `<h3 class="pv-day">${escapeHtml(dayLabel(day, text.t))}</h3><ul class="pv-list">${state.rows
          .filter((row) => row.day === day)
          .map((row) => rowHtml(row, text))
          .join("")}</ul>`,
    )
    .join("");
}

function whoPanel(state: PreviewState, text: PreviewText): string {
  const { t, locale } = text;
  const { byWho, monthSpent } = previewFigures(state);
  const order: PreviewWho[] = ["both", "me", "partner"];
  return [
    `<p class="pv-note">${escapeHtml(t("공동, 나, 파트너가 쓴 돈을 따로 더해서 보여줘요."))}</p>`,
    '<ul class="pv-whoList">',
    ...order.map((who) => {
      const share = monthSpent > 0 ? Math.round((byWho[who] / monthSpent) * 100) : 0;
      return `<li>${avatar(who, text)}<span class="pv-rowMain"><span class="pv-budgetHead"><span>${escapeHtml(whoName(who, t))}</span><b>${escapeHtml(previewMoney(byWho[who], locale))}</b></span><span class="pv-bar pv-${who}" aria-hidden="true"><span style="width:${share}%"></span></span></span></li>`;
    }),
    "</ul>",
  ].join("");
}

/** The device's screen: the household's name, the tabs and the chosen tab's panel. */
export function renderScreen(state: PreviewState, text: PreviewText): string {
  const { t } = text;
  const tabs = TABS.map(
    (tab) =>
      `<button type="button" role="tab" id="pv-tab-${tab}" data-preview-tab="${tab}" aria-selected="${tab === state.tab}" aria-controls="pv-panel" tabindex="${tab === state.tab ? 0 : -1}">${escapeHtml(tabLabel(tab, t))}</button>`,
  ).join("");
  let panel = homePanel(state, text);
  if (state.tab === "list") panel = listPanel(state, text);
  if (state.tab === "who") panel = whoPanel(state, text);
  return [
    `<div class="pv-top"><span class="pv-house">${escapeHtml(t("우리집"))}</span><span class="pv-couple">${avatar("me", text)}${avatar("partner", text)}</span></div>`,
    `<div class="pv-tabs" role="tablist" aria-label="${escapeHtml(t("홈 화면 미리보기"))}">${tabs}</div>`,
    `<div class="pv-panel" role="tabpanel" id="pv-panel" aria-labelledby="pv-tab-${state.tab}">${panel}</div>`,
  ].join("");
}

/** What the live status line says after the last typed line. */
export function statusText(state: PreviewState, text: PreviewText): string {
  const { t } = text;
  const last = state.last;
  if (last === null) return "";
  if (last.kind === "noAmount") return t("금액도 함께 적어 주세요");
  const name = rowName(last.row, t);
  const amount = rowMoney(last.row, text);
  return objectParticle(amount) === "를"
    ? t("{name} {amount}를 적었어요", { name, amount })
    : t("{name} {amount}을 적었어요", { name, amount });
}

/** The whole preview: the screen, the one-line entry form and its status line. */
export function renderPreview(state: PreviewState, text: PreviewText): string {
  const { t } = text;
  return [
    `<div class="pv-screen" data-preview-screen>${renderScreen(state, text)}</div>`,
    '<form class="pv-form" data-preview-form autocomplete="off">',
    `<label class="pv-formLabel" for="pv-line">${escapeHtml(t("한 줄 기록"))}</label>`,
    `<span class="pv-formRow"><input id="pv-line" name="line" type="text" enterkeyhint="done" placeholder="${escapeHtml(t("점심 12000 공동"))}"/>`,
    `<button type="submit">${escapeHtml(t("기록하기"))}</button></span>`,
    `<span class="pv-hint">${escapeHtml(t("이름과 금액만 쓰면 카테고리와 날짜는 알아서 채워요."))}</span>`,
    "</form>",
    `<p class="pv-status" role="status" data-preview-status>${escapeHtml(statusText(state, text))}</p>`,
  ].join("");
}
