"use client";

import Link from "next/link";
import { lazy, type ReactNode, Suspense, useRef, useState } from "react";
import { Button } from "@/web/ui/frame/Button";
import { Overlay } from "@/web/ui/frame/Overlay";
import { PageBody } from "@/web/ui/frame/PageBody";
import { Icon } from "@/web/ui/icons/Icon";
import { formatMoney } from "@/web/ui/money/formatMoney";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { Avatars } from "./Avatars";
import { DeleteFormSlot } from "./DeleteFormSlot";
import { InlineNameEditor } from "./InlineNameEditor";
import { NotificationSwitches } from "./NotificationSwitches";
import { CurrencyMenu, LanguageMenu, type MenuTrigger, ThemeMenu } from "./SettingMenus";
import type { SettingsData } from "./Settings";
import styles from "./Settings.module.css";
import { SettingsFooter } from "./SettingsFooter";
import { SignOutDialog } from "./SignOutDialog";
import { memberLabel, monthDayText } from "./settingsView";
import { useMonthExport } from "./useMonthExport";
import { useSettingsActions } from "./useSettingsActions";

const MonthlyBudgetSheet = lazy(() =>
  import("@/web/ui/budget/MonthlyBudgetSheet").then((m) => ({ default: m.MonthlyBudgetSheet })),
);

/** Wide windows: the household's identity in a side column, the settings in groups beside it. */
export function WideSettings({ data }: { data: SettingsData }) {
  const { t } = useTextAccessor();
  const actions = useSettingsActions();
  const exportMonth = useMonthExport();
  const [asking, setAsking] = useState<"signOut" | "delete" | null>(null);
  const [budgetOpen, setBudgetOpen] = useState(false);
  const { household, me, partner, account } = data;
  const close = () => setAsking(null);

  return (
    <PageBody>
      <div className={styles.wide}>
        <SideColumn data={data} copyCode={actions.copyCode} />
        <div className={styles.groups}>
          <Group title={t("가계부")}>
            <NameRow
              label={t("이름")}
              inputLabel={t("가계부 이름")}
              name={household.name}
              maxLength={20}
              save={actions.rename}
            />
            <button type="button" className={styles.row} onClick={() => setBudgetOpen(true)}>
              <span className={styles.rowLabel}>{t("한 달 예산")}</span>
              {household.monthlyBudget !== null && (
                <span className={styles.rowValue}>
                  {formatMoney(household.monthlyBudget, household.currency)}
                </span>
              )}
              <Chevron />
            </button>
            <Link href="/app/settings/categories" className={styles.row}>
              <span className={styles.rowLabel}>{t("카테고리 · 예산")}</span>
              {household.monthlyBudget !== null && (
                <span className={styles.rowValue}>
                  {t("한 달")} {formatMoney(household.monthlyBudget, household.currency)}
                </span>
              )}
              <Chevron />
            </Link>
            <Link href="/app/settings/fixed" className={styles.row}>
              <span className={styles.rowLabel}>{t("고정비")}</span>
              {data.fixed && data.fixed.count > 0 && (
                <span className={styles.rowValue}>
                  {t("{n}개", { n: data.fixed.count })} ·{" "}
                  {formatMoney(data.fixed.total, household.currency)}
                </span>
              )}
              <Chevron />
            </Link>
            <CurrencyMenu
              current={household.currency}
              setCurrency={actions.setCurrency}
              align="end"
              trigger={menuRow(t("통화"))}
            />
          </Group>

          <Group title={t("파트너")}>
            {me && (
              <NameRow
                label={t("나")}
                inputLabel={t("내 이름")}
                name={me.name}
                sub={memberLabel(me, t)}
                maxLength={40}
                save={actions.renameMe}
              />
            )}
            {partner ? (
              <div className={styles.row}>
                <span className={styles.rowLabel}>{partner.name}</span>
                <span className={styles.rowValue}>{memberLabel(partner, t)}</span>
              </div>
            ) : (
              <button type="button" className={styles.row} onClick={() => void actions.copyCode()}>
                <span className={styles.rowLabel}>
                  {t("파트너 초대")}
                  <span className={styles.rowSub}>{t("초대 코드를 보내면 같이 써요")}</span>
                </span>
                <span className={styles.rowIcon}>
                  <Icon name="copy" size={18} />
                </span>
              </button>
            )}
          </Group>

          <Group title={t("알림")}>
            <NotificationSwitches
              prefs={data.prefs}
              setPref={actions.setPref}
              rowClass={styles.row}
              labelClass={styles.rowLabel}
            />
          </Group>

          <Group title={t("화면")}>
            <ThemeMenu align="end" trigger={menuRow(t("테마"))} />
            <LanguageMenu align="end" trigger={menuRow(t("언어"))} />
          </Group>

          <Group title={t("데이터")}>
            <div className={styles.row}>
              <span className={styles.rowLabel}>
                {t("내역 내보내기")}
                <span className={styles.rowSub}>{t("이번 달 내역을 파일로 받아요")}</span>
              </span>
              <Button
                variant="secondary"
                height={36}
                aria-label={`CSV, ${t("이번 달 내역 CSV로 받기")}`}
                onClick={exportMonth}
              >
                CSV
              </Button>
            </div>
          </Group>

          <Group title={t("계정")}>
            <div className={styles.row}>
              <span className={styles.rowLabel}>{t("로그인")}</span>
              {account && (
                <span className={styles.rowValue}>
                  {account.provider === "google" ? t("Google 계정") : account.email}
                </span>
              )}
            </div>
            <button type="button" className={styles.row} onClick={() => setAsking("signOut")}>
              <span className={styles.rowLabel}>{t("로그아웃")}</span>
            </button>
            <button
              type="button"
              className={`${styles.row} ${styles.danger}`}
              onClick={() => setAsking("delete")}
            >
              <span className={styles.rowLabel}>{t("회원 탈퇴")}</span>
            </button>
          </Group>
          <SettingsFooter terms />
        </div>
      </div>
      {budgetOpen && (
        <Suspense fallback={null}>
          <MonthlyBudgetSheet onClose={() => setBudgetOpen(false)} />
        </Suspense>
      )}
      {asking === "signOut" && <SignOutDialog actions={actions} onClose={close} />}
      {asking === "delete" && (
        <Overlay label={t("회원 탈퇴")} mode="dialog" width={420} onClose={close}>
          <DeleteFormSlot
            householdName={household.name}
            partnerName={partner?.name ?? null}
            deleteAccount={actions.deleteAccount}
          />
        </Overlay>
      )}
    </PageBody>
  );
}

function SideColumn({ data, copyCode }: { data: SettingsData; copyCode: () => Promise<void> }) {
  const { t } = useTextAccessor();
  const { household, partner } = data;
  const names = [t("나"), partner?.name].filter(Boolean).join(", ");
  return (
    <aside className={styles.side}>
      <Avatars partner={partner} large />
      <h1 className={styles.householdName}>{household.name}</h1>
      <p className={styles.since}>
        {t("{names} · {date}부터 함께", { names, date: monthDayText(household.createdAt, t) })}
        {" · "}
        {t("{n}일째", { n: data.days })}
      </p>
      <div className={styles.codeBox}>
        <span>
          <span className={styles.codeLabel}>{t("파트너 초대 코드")}</span>
          <span className={styles.code}>{household.inviteCode}</span>
        </span>
        <Button variant="outline" height={36} onClick={() => void copyCode()}>
          {t("복사")}
        </Button>
      </div>
    </aside>
  );
}

function Group({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title}>
      <h2 className={styles.groupTitle}>{title}</h2>
      <div className={styles.card}>{children}</div>
    </section>
  );
}

function Chevron() {
  return (
    <span className={styles.chevron} aria-hidden="true">
      <Icon name="right" size={18} />
    </span>
  );
}

/** A row that opens its menu at the end, showing the current value. */
function menuRow(label: string): MenuTrigger {
  return (menu, valueText) => (
    <button
      type="button"
      className={styles.row}
      ref={menu.ref}
      {...menu.props}
      onClick={menu.toggle}
    >
      <span className={styles.rowLabel}>{label}</span>
      <span className={styles.menuButton}>
        {valueText}
        <Icon name="chevDown" size={16} />
      </span>
    </button>
  );
}

/** A name row that turns into its editor; after Enter or Escape the focus returns to the row. */
function NameRow({
  label,
  inputLabel,
  name,
  sub,
  maxLength,
  save,
}: {
  label: string;
  inputLabel: string;
  name: string;
  sub?: string;
  maxLength: number;
  save: (text: string) => Promise<boolean>;
}) {
  const [editing, setEditing] = useState(false);
  const rowRef = useRef<HTMLButtonElement>(null);
  if (editing) {
    return (
      <div className={styles.row}>
        <span className={styles.rowLabel} style={{ flex: "0 0 auto" }}>
          {label}
        </span>
        <InlineNameEditor
          label={inputLabel}
          initial={name}
          maxLength={maxLength}
          onSubmit={(text) => void save(text)}
          onDone={(returnFocus) => {
            setEditing(false);
            if (returnFocus) requestAnimationFrame(() => rowRef.current?.focus());
          }}
        />
      </div>
    );
  }
  return (
    <button type="button" ref={rowRef} className={styles.row} onClick={() => setEditing(true)}>
      <span className={styles.rowLabel}>
        {label}
        {sub && <span className={styles.rowSub}>{sub}</span>}
      </span>
      <span className={styles.rowValue}>{name}</span>
      <Icon name="pen" size={16} />
    </button>
  );
}
