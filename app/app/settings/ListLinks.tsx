"use client";

import { Button } from "@/web/ui/frame/Button";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";

/** The ways to the category and fixed-cost screens, available before the rest of the settings screen. */
export function ListLinks() {
  const { t } = useTextAccessor();
  return (
    <>
      <Button variant="outline" height={50} block href="/app/settings/fixed">
        {t("고정비")}
      </Button>
      <Button variant="outline" height={50} block href="/app/settings/categories">
        {t("카테고리 · 예산")}
      </Button>
    </>
  );
}
