"use client";

import { useEffect } from "react";
import { detectLocale, setLocale } from "@/web/ui/text/localeStore";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";

// Styled on its own: the root's style sheets may be what failed.
const STYLE = `
.bv-root-error{font-family:system-ui,-apple-system,"Apple SD Gothic Neo","Noto Sans KR",sans-serif;margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;background:#fff;color:#1b1f1c}
.bv-root-error main{display:flex;flex-direction:column;align-items:center;gap:8px;padding:24px;text-align:center}
.bv-root-error h1{margin:0;font-size:20px}
.bv-root-error p{margin:0;color:#5f6761;font-size:15px}
.bv-root-error button{margin-top:16px;height:44px;padding:0 18px;border:1px solid #d9ddd8;border-radius:12px;background:transparent;color:inherit;font:inherit;font-weight:600;cursor:pointer}
@media (prefers-color-scheme: dark){.bv-root-error{background:#141715;color:#eef2ee}.bv-root-error p{color:#9aa39c}.bv-root-error button{border-color:#343a35}}
`;

/** The standalone page shown when the root itself fails; its button renders the root again. */
export function RootErrorView({ error, reset }: { error: Error; reset: () => void }) {
  const { t } = useTextAccessor();
  useEffect(() => {
    console.error(error);
  }, [error]);
  useEffect(() => setLocale(detectLocale()), []);
  return (
    <html lang="ko">
      <body className="bv-root-error">
        <style>{STYLE}</style>
        <main role="alert">
          <h1>{t("문제가 생겼어요")}</h1>
          <p>{t("잠시 후 다시 시도해 주세요.")}</p>
          <button type="button" onClick={reset}>
            {t("다시 하기")}
          </button>
        </main>
      </body>
    </html>
  );
}
