"use client";

import { currentMonthKey, useCategories, useEntries, useHousehold } from "@/web/data/source";
import { useToast } from "@/web/ui/frame/toasts";
import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { buildMonthCsv, CSV_BOM, CSV_TYPE, csvFileName } from "./monthCsv";

/** Hands a file to the browser (or the desktop program) as a download, staying on the page. */
function download(name: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.rel = "noopener";
  link.style.display = "none";
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken its copy by then.
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

/** Exports the current month's entries as a CSV file. */
export function useMonthExport(): () => void {
  const { t } = useTextAccessor();
  const showToast = useToast();
  const { partnerName } = useDisplayContext();
  const month = currentMonthKey();
  const entries = useEntries(month);
  const categories = useCategories();
  const household = useHousehold().data;

  return () => {
    if (!entries.data) {
      showToast(t("내역을 아직 불러오지 못했어요"), "error", {
        action: { label: t("다시 하기"), run: entries.retry },
      });
      return;
    }
    if (entries.data.length === 0) {
      showToast(t("내보낼 내역이 없어요"));
      return;
    }
    const text = buildMonthCsv({
      entries: entries.data,
      categories: categories.data ?? [],
      currency: household?.currency ?? "KRW",
      partnerName,
      t,
    });
    download(csvFileName(month), new Blob([CSV_BOM, text], { type: CSV_TYPE }));
  };
}
