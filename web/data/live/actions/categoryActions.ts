import type { QueryClient } from "@tanstack/react-query";
import { api } from "../../apiRequest";
import type { Actions, CategoryInput } from "../../dataSource";
import { queryKeys } from "../../queryKeys";
import type { Category } from "../../records";
import { mapCategory, type WireCategory } from "../../wire";
import {
  appendCachedItem,
  type CachedListChange,
  changeCachedList,
  replaceCachedItem,
  undoCachedListChange,
  updateCachedList,
} from "./cachedData";
import { liveMutation, runLiveMutation } from "./liveMutation";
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

const refreshCategories = (client: QueryClient) => void refresh(client, [queryKeys.categories]);

/** Merging or deleting moves entries and fixed costs; screens wait until all show it. */
const refreshAfterRemoval = (client: QueryClient) =>
  refresh(client, [queryKeys.categories, queryKeys.entries, queryKeys.fixed, queryKeys.months]);

/** A PATCH of one category: the answered category replaces the cached one. */
function categoryPatch<TVariables extends { id: string }>(
  name: string,
  body: (variables: TVariables) => Record<string, unknown>,
) {
  return liveMutation<TVariables, Category>(name, {
    async mutationFn(variables) {
      return mapCategory(
        await api.patch<WireCategory>(`/categories/${variables.id}`, body(variables)),
      );
    },
    onSuccess(category, _variables, _result, { client }) {
      replaceCachedItem(client, queryKeys.categories, category);
      refreshCategories(client);
    },
  });
}

const setCategoryBudgetMutation = categoryPatch<{ id: string; amount: number | null }>(
  "setCategoryBudget",
  ({ amount }) => ({ budget: amount === null ? null : Math.abs(amount) }),
);

const renameCategoryMutation = categoryPatch<{ id: string; name: string }>(
  "renameCategory",
  ({ name }) => ({ name }),
);

/** The body of the POST: trimmed name, kind, and the icon when one was given. */
const addCategoryMutation = liveMutation<Record<string, unknown>, Category>("addCategory", {
  async mutationFn(body) {
    return mapCategory(await api.post<WireCategory>("/categories", body));
  },
  onSuccess(category, _body, _result, { client }) {
    appendCachedItem(client, queryKeys.categories, category);
    refreshCategories(client);
  },
});

const mergeCategoryMutation = liveMutation<{ fromId: string; intoId: string }>("mergeCategory", {
  async mutationFn({ fromId, intoId }) {
    await api.post(`/categories/${fromId}/merge`, { intoId });
  },
  onSettled: (_data, _error, _variables, _result, { client }) => refreshAfterRemoval(client),
});

const deleteCategoryMutation = liveMutation<{ id: string }>("deleteCategory", {
  async mutationFn({ id }) {
    await api.del(`/categories/${id}`);
  },
  onSettled: (_data, _error, _variables, _result, { client }) => refreshAfterRemoval(client),
});

/**
 * Reorders overlap when the user drags again before the backend answered.
 * Only the newest one writes its answer (an older answer arriving late would
 * put back an order the user has left); and since the backend may apply
 * overlapping requests in another order than they were sent, the list is
 * refetched once the last of them has settled. A refused one puts back only
 * the orders it set, and the list is refetched too.
 *
 * What running reorders share lives per query cache: the number of the newest
 * one started, and whether the last to settle must refetch. How many are
 * running is the mutation cache's count of pending ones.
 */
interface ReorderRun {
  newest: number;
  refetchWhenSettled: boolean;
}
const reorderRuns = new WeakMap<QueryClient, ReorderRun>();

function reorderRunOf(client: QueryClient): ReorderRun {
  let run = reorderRuns.get(client);
  if (!run) {
    run = { newest: 0, refetchWhenSettled: false };
    reorderRuns.set(client, run);
  }
  return run;
}

interface ReorderStart {
  /** The number of this reorder among those started on the cache. */
  started: number;
  change: CachedListChange<Category>;
}

const reorderCategoriesMutation = liveMutation<{ ids: string[] }, Category[], ReorderStart>(
  "reorderCategories",
  {
    async onMutate({ ids }, { client, mutationKey }) {
      const run = reorderRunOf(client);
      const started = ++run.newest;
      // This one is pending already: more than one means they overlap.
      if (client.isMutating({ mutationKey, exact: true }) > 1) run.refetchWhenSettled = true;
      await client.cancelQueries({ queryKey: queryKeys.categories });
      const position = new Map(ids.map((id, index) => [id, index]));
      const change = changeCachedList<Category>(client, queryKeys.categories, (list) =>
        list.map((category) => {
          const order = position.get(category.id);
          return order === undefined ? category : { ...category, order };
        }),
      );
      return { started, change };
    },
    async mutationFn({ ids }) {
      return (await api.put<WireCategory[]>("/categories/order", { ids })).map(mapCategory);
    },
    onSuccess(answer, _variables, { started }, { client }) {
      if (started !== reorderRunOf(client).newest) return;
      updateCachedList<Category>(client, queryKeys.categories, () => answer);
    },
    onError(_error, _variables, start, { client }) {
      if (start) undoCachedListChange(client, queryKeys.categories, start.change);
      // A refusal, too, asks for the backend's order once the others settled.
      reorderRunOf(client).refetchWhenSettled = true;
    },
    onSettled(_data, _error, _variables, _start, { client, mutationKey }) {
      const run = reorderRunOf(client);
      // This one is still counted as pending while it settles.
      if (client.isMutating({ mutationKey, exact: true }) > 1 || !run.refetchWhenSettled) return;
      run.refetchWhenSettled = false;
      refreshCategories(client);
    },
  },
);

export const categoryMutations = [
  setCategoryBudgetMutation,
  renameCategoryMutation,
  addCategoryMutation,
  mergeCategoryMutation,
  deleteCategoryMutation,
  reorderCategoriesMutation,
];

export function createCategoryActions(client: QueryClient): CategoryActions {
  async function setCategoryBudget(id: string, amount: number | null): Promise<void> {
    await runLiveMutation(client, setCategoryBudgetMutation, { id, amount });
  }

  async function addCategory(input: CategoryInput): Promise<Category> {
    const body: Record<string, unknown> = {
      name: input.name.trim(),
      kind: input.kind ?? "expense",
    };
    if (input.icon !== undefined) body.icon = input.icon;
    const { data } = await runLiveMutation(client, addCategoryMutation, body);
    return data;
  }

  async function renameCategory(id: string, name: string): Promise<void> {
    const trimmed = name.trim();
    if (trimmed === "") return;
    await runLiveMutation(client, renameCategoryMutation, { id, name: trimmed });
  }

  async function mergeCategory(fromId: string, intoId: string): Promise<void> {
    if (fromId === intoId) return;
    await runLiveMutation(client, mergeCategoryMutation, { fromId, intoId });
  }

  async function deleteCategory(id: string): Promise<void> {
    await runLiveMutation(client, deleteCategoryMutation, { id });
  }

  async function reorderCategories(ids: readonly string[]): Promise<void> {
    if (ids.length === 0) return;
    await runLiveMutation(client, reorderCategoriesMutation, { ids: [...ids] });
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
