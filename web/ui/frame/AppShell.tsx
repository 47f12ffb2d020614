"use client";

import Link from "next/link";
import { usePathname, useRouter } from "next/navigation";
import { type ComponentType, type ReactNode, Suspense, useEffect, useMemo, useState } from "react";
import { isDesktopHost } from "@/web/data/desktop/bridge";
import { Icon } from "@/web/ui/icons/Icon";
import { DisplayContext } from "@/web/ui/money/DisplayContext";
import { buildDisplayContext, type DisplayContextValue } from "@/web/ui/money/displayContextValue";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./AppShell.module.css";
import { FrameControls } from "./frameControls";
import { useHousehold } from "./frameSource";
import { MemberInitials, NotificationBell } from "./HeaderControls";
import { Logo } from "./Logo";
import { NotificationsPanel } from "./NotificationsPanel";
import { useShortcutLabel } from "./shortcutKeys";
import { activeTab, showsTabBar, TABS } from "./tabs";
import { openQuickAdd, type QuickAddSheetProps, setUiFlags, useUiFlags } from "./uiFlags";
import { useIsWide } from "./useIsWide";
import { useShortcuts } from "./useShortcuts";

export type { QuickAddSheetProps };

export interface AppShellProps {
  children: ReactNode;
  /**
   * The quick-add sheet, drawn while a request is set; pass a lazily loaded
   * component so it loads on first use.
   */
  quickAddSheet?: ComponentType<QuickAddSheetProps>;
  /** The menu-bar bridge, mounted only in the desktop application (lazily loaded). */
  desktopBridge?: ComponentType;
}

/** The signed-in frame: header, navigation, notifications, quick add and the main area. */
export function AppShell({ children, quickAddSheet, desktopBridge }: AppShellProps) {
  const wide = useIsWide();
  const { t, locale } = useTextAccessor();
  const pathname = usePathname() ?? "/app";
  const router = useRouter();
  const household = useHousehold();
  const navHidden = useUiFlags((flags) => flags.navHidden);
  const sidePanelOpen = useUiFlags((flags) => flags.sidePanelOpen);
  const quickAddRequest = useUiFlags((flags) => flags.quickAddRequest);
  // Known only in the page, never while prerendering.
  const [desktop, setDesktop] = useState(false);

  useShortcuts(pathname, () => router.push("/app/ledger"));

  // Every change of path closes the notifications panel.
  useEffect(() => {
    if (pathname) setUiFlags({ notificationsOpen: false });
  }, [pathname]);

  useEffect(() => setDesktop(isDesktopHost()), []);

  const members = household.data?.members ?? [];
  const me = members.find((member) => member.isMe) ?? members[0];
  const partner = members.find((member) => member !== me);
  const display: DisplayContextValue = useMemo(
    () =>
      buildDisplayContext({
        currency: household.data?.currency as DisplayContextValue["currency"] | undefined,
        myName: me?.name,
        partnerName: partner?.name ?? null,
        korean: locale === "ko",
        meText: t("나"),
      }),
    [household.data?.currency, me?.name, partner?.name, locale, t],
  );

  const controls = useMemo(
    () => ({ bell: <NotificationBell filled />, initials: <MemberInitials meOnly /> }),
    [],
  );
  const active = activeTab(pathname);
  const QuickAdd = quickAddSheet;
  const Bridge = desktopBridge;

  return (
    <DisplayContext.Provider value={display}>
      <FrameControls.Provider value={controls}>
        <div className={styles.shell} data-panel-open={wide && sidePanelOpen ? "" : undefined}>
          <a href="#main" className={styles.skip}>
            {t("본문으로")}
          </a>
          {wide && <DesktopHeader name={household.data?.name ?? null} />}
          <main id="main" tabIndex={-1} className={styles.main}>
            {children}
          </main>
          {wide && <div className={styles.fade} aria-hidden="true" />}
          {wide
            ? !navHidden && <Dock active={active} />
            : !navHidden && showsTabBar(pathname) && <TabBar active={active} />}
          <NotificationsPanel />
          {QuickAdd && quickAddRequest !== null && (
            // The sheet may be a lazy component whose code loads on the first opening.
            <Suspense fallback={null}>
              <QuickAdd
                request={quickAddRequest}
                onClose={() => setUiFlags({ quickAddRequest: null })}
              />
            </Suspense>
          )}
          {desktop && Bridge && (
            <Suspense fallback={null}>
              <Bridge />
            </Suspense>
          )}
        </div>
      </FrameControls.Provider>
    </DisplayContext.Provider>
  );
}

function DesktopHeader({ name }: { name: string | null }) {
  const { t } = useTextAccessor();
  return (
    <header className={styles.header}>
      <Link
        href="/app"
        className={styles.brand}
        aria-label={name ? t("{name} 홈", { name }) : t("콩지")}
      >
        <Logo size={28} />
        <span className={styles.brandName}>{name ?? t("콩지")}</span>
      </Link>
      <div className={styles.headerRight}>
        <NotificationBell />
        <MemberInitials />
      </div>
    </header>
  );
}

function Dock({ active }: { active: string | null }) {
  const { t } = useTextAccessor();
  const quickAddKey = useShortcutLabel("K");
  return (
    <div className={styles.dockWrap}>
      <div className={styles.dock}>
        <nav aria-label={t("메뉴")} className={styles.dockNav}>
          {TABS.map((tab) => (
            <Link
              key={tab.key}
              href={tab.route}
              className={styles.dockLink}
              aria-current={active === tab.key ? "page" : undefined}
            >
              {t(tab.label)}
            </Link>
          ))}
        </nav>
        <span className={styles.separator} aria-hidden="true" />
        <button
          type="button"
          className={styles.dockAdd}
          aria-keyshortcuts="Meta+K Control+K"
          onClick={openQuickAdd}
        >
          <Icon name="plus" size={18} stroke={2.2} />
          <span>{t("기록")}</span>
          <kbd className={styles.kbd}>{quickAddKey}</kbd>
        </button>
      </div>
    </div>
  );
}

function TabBar({ active }: { active: string | null }) {
  const { t } = useTextAccessor();
  return (
    <div className={styles.tabBarWrap}>
      <nav aria-label={t("탭")} className={styles.tabBar}>
        {TABS.map((tab) => {
          const label = t(tab.label);
          return (
            <Link
              key={tab.key}
              href={tab.route}
              className={styles.tab}
              aria-label={label}
              title={label}
              aria-current={active === tab.key ? "page" : undefined}
            >
              <Icon name={tab.icon} size={24} />
            </Link>
          );
        })}
      </nav>
      <button type="button" className={styles.fab} onClick={openQuickAdd}>
        <Icon name="plus" size={24} stroke={2.2} />
        <span className={styles.fabLabel}>{t("기록하기")}</span>
      </button>
    </div>
  );
}
