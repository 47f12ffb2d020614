import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions, CategoryInput } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Category } from "../../records";
import { mapCategory, type WireCategory } from "../../wire";
import {
  appendCachedItem,
  changeCachedList,
  replaceCachedItem,
  updateCachedList,
} from "./cachedData";
import { refresh } from "./refresh";

type CategoryActions = Pick<
  Actions,
  | "setCategoryBudget"
  | "addCategory"
  | "renameCategory"
  | "mergeCategory"
  | "deleteCategory"
  | "reorderCategories"
>;

export function createCategoryActions(client: QueryClient): CategoryActions {
  const refreshCategories = () => void refresh(client, [queryKeys.categories]);

  /** Merging or deleting moves entries and fixed costs; screens wait until all show it. */
  const refreshAfterRemoval = () =>
    refresh(client, [queryKeys.categories, queryKeys.entries, queryKeys.fixed, queryKeys.months]);

  async function patchCategory(id: string, body: Record<string, unknown>): Promise<void> {
    const category = mapCategory(await api.patch<WireCategory>(`/categories/${id}`, body));
    replaceCachedItem(client, queryKeys.categories, category);
    refreshCategories();
  }

  async function setCategoryBudget(id: string, amount: number | null): Promise<void> {
    await patchCategory(id, { budget: amount === null ? null : Math.abs(amount) });
  }

  async function addCategory(input: CategoryInput): Promise<Category> {
    const body: Record<string, unknown> = {
      name: input.name.trim(),
      kind: input.kind ?? "expense",
    };
    if (input.icon !== undefined) body.icon = input.icon;
    const category = mapCategory(await api.post<WireCategory>("/categories", body));
    appendCachedItem(client, queryKeys.categories, category);
    refreshCategories();
    return category;
  }

  async function renameCategory(id: string, name: string): Promise<void> {
    const trimmed = name.trim();
    if (trimmed === "") return;
    await patchCategory(id, { name: trimmed });
  }

  async function mergeCategory(fromId: string, intoId: string): Promise<void> {
    if (fromId === intoId) return;
    try {
      await api.post(`/categories/${fromId}/merge`, { intoId });
    } finally {
      await refreshAfterRemoval();
    }
  }

  async function deleteCategory(id: string): Promise<void> {
    try {
      await api.del(`/categories/${id}`);
    } finally {
      await refreshAfterRemoval();
    }
  }

  /**
   * Reorders overlap when the user drags again before the backend answered.
   * Only the newest one writes its answer (an older answer arriving late would
   * put back an order the user has left); and since the backend may apply
   * overlapping requests in another order than they were sent, the list is
   * refetched once the last of them has settled. A refused one puts back only
   * the orders it set, and the list is refetched too.
   */
  let reorders = 0;
  let reordersRunning = 0;
  let reorderNeedsRefetch = false;

  async function reorderCategories(ids: readonly string[]): Promise<void> {
    if (ids.length === 0) return;
    const mine = ++reorders;
    reordersRunning += 1;
    if (reordersRunning > 1) reorderNeedsRefetch = true;
    let refused = false;
    try {
      await client.cancelQueries({ queryKey: queryKeys.categories });
      const position = new Map(ids.map((id, index) => [id, index]));
      const rollback = changeCachedList<Category>(client, queryKeys.categories, (list) =>
        list.map((category) => {
          const order = position.get(category.id);
          return order === undefined ? category : { ...category, order };
        }),
      );
      try {
        const answer = await api.put<WireCategory[]>("/categories/order", { ids });
        if (mine === reorders) {
          updateCachedList<Category>(client, queryKeys.categories, () => answer.map(mapCategory));
        }
      } catch (error) {
        refused = true;
        rollback();
        throw error;
      }
    } finally {
      reordersRunning -= 1;
      // A refusal, too, asks for the backend's order once the others settled.
      if (refused) reorderNeedsRefetch = true;
      if (reordersRunning === 0 && reorderNeedsRefetch) {
        reorderNeedsRefetch = false;
        refreshCategories();
      }
    }
  }

  return {
    setCategoryBudget,
    addCategory,
    renameCategory,
    mergeCategory,
    deleteCategory,
    reorderCategories,
  };
}
