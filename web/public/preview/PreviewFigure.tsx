import { t } from "@/web/ui/text/localeStore";
import styles from "./Preview.module.css";
import { initialPreview } from "./previewModel";
import { renderPreview } from "./previewView";

/**
 * The start page's preview, pre-rendered in Korean from the same markup the
 * page's own script redraws (web/public/preview/startPreview.ts).
 */
export function PreviewFigure() {
  return (
    <figure className={styles.device} aria-label={t("홈 화면 미리보기")}>
      <div
        className={styles.preview}
        data-preview=""
        lang="ko"
        // biome-ignore lint/security/noDangerouslySetInnerHtml: markup of our own, every text escaped
        dangerouslySetInnerHTML={{ __html: renderPreview(initialPreview(), { t, locale: "ko" }) }}
      />
    </figure>
  );
}
