import { useDisplayContext } from "@/web/ui/money/DisplayContext";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import { ownerLabel, type Who } from "./ownerLabel";

/** `ownerLabel` bound to the household's partner and the current language. */
export function useOwnerLabel(): (who: Who) => string {
  const { t } = useTextAccessor();
  const { partnerName } = useDisplayContext();
  return (who) => ownerLabel(who, partnerName, t);
}
