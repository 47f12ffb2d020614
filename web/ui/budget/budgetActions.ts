import { errorCodeOf } from "@/web/data/apiError";
import type { Actions } from "@/web/data/dataSource";
import type { Category } from "@/web/data/records";
import type { IconName } from "@/web/icons/isIconName";
import { refusalReason } from "@/web/ui/frame/saveFailure";
import type { ShowToast } from "@/web/ui/frame/toasts";

type Translate = (key: string, params?: Record<string, string | number>) => string;

/**
 * The budget and category saves the budget sheet and the category, settings and
 * briefing screens share. Each runs one action, shows its toast and answers
 * true or false; none throws. A refused duplicate name says so; a value the
 * server refuses shows the server's reason (the same value would be refused
 * again, so there is nothing to retry); any other failure offers "다시 하기",
 * which runs the same operation again.
 */
export interface BudgetActions {
  /**
   * `saved` runs once the budget is stored, by this call or by a later "다시 하기",
   * so that the sheet which asked closes whichever attempt succeeded.
   */
  setMonthly(amount: number, saved?: () => void): Promise<boolean>;
  setBudget(categoryId: string, amount: number | null): Promise<boolean>;
  /**
   * Saves a suggested category budget and then runs `settle` (the briefing
   * marks its suggestion done); "저장했어요" once both succeeded. A retry repeats
   * both, so a budget that was saved before `settle` failed is saved again.
   * `busy` hears true before each attempt and false after it.
   */
  acceptBudget(
    categoryId: string,
    amount: number,
    settle: () => Promise<unknown>,
    busy?: (on: boolean) => void,
  ): Promise<boolean>;
  rename(categoryId: string, name: string): Promise<boolean>;
  add(name: string, icon: IconName): Promise<boolean>;
  reorder(ids: readonly string[]): Promise<boolean>;
  merge(from: Category, into: Category): Promise<boolean>;
  remove(category: Category): Promise<boolean>;
}

type SaveActions = Pick<
  Actions,
  | "setMonthlyBudget"
  | "setCategoryBudget"
  | "renameCategory"
  | "addCategory"
  | "reorderCategories"
  | "mergeCategory"
  | "deleteCategory"
>;

export function createBudgetActions(
  actions: SaveActions,
  showToast: ShowToast,
  t: Translate,
): BudgetActions {
  async function run(
    operation: () => Promise<unknown>,
    success?: () => string,
    saved?: () => void,
  ): Promise<boolean> {
    try {
      await operation();
      if (success) showToast(success(), "success");
      saved?.();
      return true;
    } catch (error) {
      const code = errorCodeOf(error);
      if (code === "DUPLICATE_NAME") {
        showToast(t("같은 이름의 카테고리가 있어요"), "error");
      } else if (code === "VALIDATION_FAILED") {
        showToast(refusalReason(error, t), "error");
      } else {
        showToast(t("저장하지 못했어요"), "error", {
          action: { label: t("다시 하기"), run: () => void run(operation, success, saved) },
        });
      }
      return false;
    }
  }

  return {
    setMonthly: (amount, saved) => run(() => actions.setMonthlyBudget(amount), undefined, saved),
    setBudget: (id, amount) => run(() => actions.setCategoryBudget(id, amount)),
    acceptBudget: (id, amount, settle, busy) =>
      run(
        async () => {
          busy?.(true);
          try {
            await actions.setCategoryBudget(id, amount);
            await settle();
          } finally {
            busy?.(false);
          }
        },
        () => t("저장했어요"),
      ),
    rename: (id, name) => run(() => actions.renameCategory(id, name)),
    add: (name, icon) => run(() => actions.addCategory({ name, icon, kind: "expense" })),
    reorder: (ids) => run(() => actions.reorderCategories(ids)),
    merge: (from, into) =>
      run(
        () => actions.mergeCategory(from.id, into.id),
        () => t("{name}에 합쳤어요", { name: into.name }),
      ),
    remove: (category) =>
      run(
        () => actions.deleteCategory(category.id),
        () => t("지웠어요"),
      ),
  };
}
