import type { Who } from "@/web/ledger/ledgerRecords";
import { t } from "@/web/ui/text/localeStore";

export type { Who };

type Translate = (key: string) => string;

/**
 * The owner's name for display. Pass the translator of the rendering view so the
 * text follows a language switch; values outside `Who` read as shared.
 */
export function ownerLabel(who: Who, partnerName: string | null, translate: Translate = t): string {
  switch (who) {
    case "me":
      return translate("나");
    case "partner":
      return partnerName ?? translate("파트너");
    default:
      return translate("공동");
  }
}
