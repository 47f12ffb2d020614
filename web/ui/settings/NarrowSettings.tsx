"use client";

import Link from "next/link";
import { lazy, type ReactNode, Suspense, useState } from "react";
import type { IconName } from "@/web/icons/isIconName";
import { Button } from "@/web/ui/frame/Button";
import { MobileBar } from "@/web/ui/frame/MobileBar";
import { Overlay } from "@/web/ui/frame/Overlay";
import { PageBody } from "@/web/ui/frame/PageBody";
import { SheetHistory } from "@/web/ui/frame/sheetHistory";
import { Icon } from "@/web/ui/icons/Icon";
import { settingsBudgetLabel } from "@/web/ui/money/compactLabels";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { Avatars } from "./Avatars";
import { DeleteFormSlot } from "./DeleteFormSlot";
import { NameSheet } from "./NameSheet";
import { NotificationSwitches } from "./NotificationSwitches";
import { CurrencyMenu, LanguageMenu, type MenuTrigger, ThemeMenu } from "./SettingMenus";
import type { SettingsData } from "./Settings";
import styles from "./Settings.module.css";
import { SettingsFooter } from "./SettingsFooter";
import { SignOutDialog } from "./SignOutDialog";
import { useSettingsActions } from "./useSettingsActions";

const MonthlyBudgetSheet = lazy(() =>
  import("@/web/ui/budget/MonthlyBudgetSheet").then((m) => ({ default: m.MonthlyBudgetSheet })),
);

type Layer = "rename" | "myName" | "budget" | "notifications" | "signOut" | "delete";

/** Narrow windows: rows that open sheets, and a delete view in place of the screen. */
export function NarrowSettings({ data }: { data: SettingsData }) {
  const { t, locale } = useTextAccessor();
  const actions = useSettingsActions();
  const [layer, setLayer] = useState<Layer | null>(null);
  const { household, me, partner } = data;
  const close = () => setLayer(null);

  if (layer === "delete") {
    return (
      <PageBody sub>
        <SheetHistory onClose={close} />
        <button type="button" className={styles.backButton} onClick={close}>
          <Icon name="arrowLeft" size={20} />
          {t("뒤로")}
        </button>
        <DeleteFormSlot
          householdName={household.name}
          partnerName={partner?.name ?? null}
          deleteAccount={actions.deleteAccount}
        />
      </PageBody>
    );
  }

  const code = household.inviteCode;
  return (
    <>
      <MobileBar title={t("설정")} back="/app" />
      <PageBody sub>
        <div className={styles.profile}>
          <Avatars partner={partner} large />
          <button
            type="button"
            className={styles.profileName}
            aria-label={t("가계부 이름 바꾸기: {name}", { name: household.name })}
            onClick={() => setLayer("rename")}
          >
            {household.name}
          </button>
          <div className={styles.profileCode}>
            <span className={styles.code} role="img" aria-label={t("초대 코드 {code}", { code })}>
              {code}
            </span>
            <Button variant="outline" height={36} onClick={() => void actions.invite()}>
              {t("초대")}
            </Button>
          </div>
        </div>

        <Group title={t("가계부")}>
          <Row
            icon="target"
            label={t("한 달 예산")}
            value={
              household.monthlyBudget !== null
                ? settingsBudgetLabel(household.monthlyBudget, household.currency, locale)
                : undefined
            }
            onClick={() => setLayer("budget")}
          />
          <Row
            icon="repeat"
            label={t("고정비")}
            value={data.fixed?.count ? t("{n}개", { n: data.fixed.count }) : undefined}
            href="/app/settings/fixed"
          />
          <Row icon="grid" label={t("카테고리 · 예산")} href="/app/settings/categories" />
          <CurrencyMenu
            current={household.currency}
            setCurrency={actions.setCurrency}
            trigger={menuRow("globe", t("통화"))}
          />
        </Group>

        <Group title={t("나")}>
          {me && (
            <Row
              icon="user"
              label={t("내 이름")}
              value={me.name}
              onClick={() => setLayer("myName")}
            />
          )}
          <Row icon="bell" label={t("알림")} onClick={() => setLayer("notifications")} />
          <ThemeMenu trigger={menuRow("moon", t("테마"))} />
          <LanguageMenu trigger={menuRow("globe", t("언어"))} />
          <Row icon="logout" label={t("로그아웃")} onClick={() => setLayer("signOut")} />
          <Row icon="trash" label={t("회원 탈퇴")} danger onClick={() => setLayer("delete")} />
        </Group>
        <SettingsFooter />
      </PageBody>

      {layer === "rename" && (
        <NameSheet
          title={t("가계부 이름")}
          label={t("가계부 이름")}
          initial={household.name}
          maxLength={20}
          save={actions.rename}
          onClose={close}
        />
      )}
      {layer === "myName" && me && (
        <NameSheet
          title={t("내 이름")}
          label={t("내 이름")}
          initial={me.name}
          maxLength={40}
          save={actions.renameMe}
          onClose={close}
        />
      )}
      {layer === "budget" && (
        <Suspense fallback={null}>
          <MonthlyBudgetSheet onClose={close} />
        </Suspense>
      )}
      {layer === "notifications" && (
        <Overlay label={t("알림")} onClose={close}>
          <div className={styles.sheetBody}>
            <h2 className={styles.sheetTitle}>{t("알림")}</h2>
            <div>
              <NotificationSwitches
                prefs={data.prefs}
                setPref={actions.setPref}
                rowClass={styles.switchRow}
              />
            </div>
          </div>
        </Overlay>
      )}
      {layer === "signOut" && <SignOutDialog actions={actions} onClose={close} />}
    </>
  );
}

function Group({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className={styles.narrowGroup}>
      <h2 className={styles.groupTitle}>{title}</h2>
      <div className={styles.card}>{children}</div>
    </section>
  );
}

interface RowProps {
  icon: IconName;
  label: string;
  value?: string;
  danger?: boolean;
  href?: string;
  onClick?: () => void;
}

function RowContent({ icon, label, value }: RowProps) {
  return (
    <>
      <span className={styles.rowIcon}>
        <Icon name={icon} size={20} />
      </span>
      <span className={styles.rowLabel}>{label}</span>
      {value !== undefined && <span className={styles.rowValue}>{value}</span>}
      <span className={styles.chevron} aria-hidden="true">
        <Icon name="right" size={18} />
      </span>
    </>
  );
}

/** A row with its icon, label, value and a right chevron: a link or a button. */
function Row(props: RowProps) {
  const className = `${styles.row} ${props.danger ? styles.danger : ""}`;
  return props.href ? (
    <Link href={props.href} className={className}>
      <RowContent {...props} />
    </Link>
  ) : (
    <button type="button" className={className} onClick={props.onClick}>
      <RowContent {...props} />
    </button>
  );
}

function menuRow(icon: IconName, label: string): MenuTrigger {
  return (menu, valueText) => (
    <button
      type="button"
      className={styles.row}
      ref={menu.ref}
      {...menu.props}
      onClick={menu.toggle}
    >
      <RowContent icon={icon} label={label} value={valueText} />
    </button>
  );
}
