"use client";

import type { Category } from "@/web/data/records";
import type { IconName } from "@/web/icons/isIconName";
import { ConfirmDialog } from "@/web/ui/frame/ConfirmDialog";
import { CATEGORY_ICONS } from "@/web/ui/icons/categoryIcons";
import { Icon } from "@/web/ui/icons/Icon";
import { categoryLabel } from "@/web/ui/text/categoryLabel";
import { useTextAccessor } from "@/web/ui/text/useTextAccessor";
import styles from "./Categories.module.css";

/** The icons a new category may take, as one radio group. */
export function IconPicker({
  value,
  onChange,
}: {
  value: IconName;
  onChange: (icon: IconName) => void;
}) {
  const { t } = useTextAccessor();
  return (
    <div role="radiogroup" aria-label={t("아이콘")} className={styles.icons}>
      {CATEGORY_ICONS.map((icon) => {
        const label = t(icon.label);
        return (
          // biome-ignore lint/a11y/useSemanticElements: icon tiles that read as one choice, drawn as buttons
          <button
            key={icon.name}
            type="button"
            role="radio"
            aria-checked={value === icon.name}
            aria-label={label}
            title={label}
            className={styles.iconChoice}
            onClick={() => onChange(icon.name)}
          >
            <Icon name={icon.name} size={20} />
          </button>
        );
      })}
    </div>
  );
}

/** Asks before a category goes; `remove` answers false when it failed (the dialog then stays). */
export function DeleteDialog({
  category,
  remove,
  onClose,
}: {
  category: Category;
  remove: (category: Category) => Promise<boolean>;
  onClose: () => void;
}) {
  const { t, locale } = useTextAccessor();
  return (
    <ConfirmDialog
      title={t("{name} 카테고리를 지울까요?", { name: categoryLabel(category.name, locale) })}
      confirmLabel={t("지우기")}
      danger
      onConfirm={() => settled(remove(category))}
      onClose={onClose}
    />
  );
}

/** Turns a save action's false into a rejection, which keeps a confirmation open. */
export async function settled(result: Promise<boolean>): Promise<void> {
  if (!(await result)) throw new Error("not saved");
}
