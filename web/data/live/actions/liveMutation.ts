import {
  type MutationKey,
  MutationObserver,
  type MutationOptions,
  type QueryClient,
} from "@tanstack/react-query";

/**
 * A live action as a mutation of the query cache: its request (`mutationFn`)
 * and what it does to the cache around it (`onMutate` changes it at once and
 * returns what is needed to undo that change, `onError` undoes it, `onSuccess`
 * writes the answer, `onSettled` refreshes).
 *
 * The options are registered as the cache's defaults under the action's name
 * and a run passes only that key and its variables, so a mutation kept across a
 * reload runs the same lifecycle from its key alone. For that, variables and
 * what `onMutate` returns stay plain data (no functions, no class instances),
 * and everything a callback needs comes from them or from the client it is
 * handed.
 */
export interface LiveMutation<TVariables, TData, TOnMutateResult> {
  readonly mutationKey: MutationKey;
  readonly options: Omit<MutationOptions<TData, Error, TVariables, TOnMutateResult>, "mutationKey">;
}

export function liveMutation<TVariables, TData = void, TOnMutateResult = void>(
  name: string,
  options: LiveMutation<TVariables, TData, TOnMutateResult>["options"],
): LiveMutation<TVariables, TData, TOnMutateResult> {
  // The version tag of the query keys: variables are shaped for this wire version.
  return { mutationKey: ["v2", name], options };
}

// biome-ignore lint/suspicious/noExplicitAny: a list of mutations of different shapes
export type AnyLiveMutation = LiveMutation<any, any, any>;

/** Makes each mutation's lifecycle the client's default for its key. */
export function registerLiveMutations(
  client: QueryClient,
  mutations: readonly AnyLiveMutation[],
): void {
  for (const { mutationKey, options } of mutations) {
    client.setMutationDefaults(mutationKey, options);
  }
}

/**
 * Runs the mutation registered under the key with these variables. Resolves
 * with its data and what its `onMutate` returned; rejects with the request's
 * error after its `onError` and `onSettled` ran.
 */
export async function runLiveMutation<TVariables, TData, TOnMutateResult>(
  client: QueryClient,
  { mutationKey }: LiveMutation<TVariables, TData, TOnMutateResult>,
  variables: TVariables,
): Promise<{ data: TData; onMutateResult: TOnMutateResult | undefined }> {
  const observer = new MutationObserver<TData, Error, TVariables, TOnMutateResult>(client, {
    mutationKey,
  });
  try {
    const data = await observer.mutate(variables);
    return { data, onMutateResult: observer.getCurrentResult().context };
  } finally {
    // Lets the cache forget the settled mutation after its gcTime.
    observer.reset();
  }
}

/**
 * Runs the mutation like `runLiveMutation`, but settles as soon as the write
 * is queued: paused until the network returns, or waiting to be sent again
 * after a request that got no answer. Its at-once change is made by then;
 * `data` is undefined and `queued` true. A queued write that fails later
 * rejects nothing here: its `onError` and the mutation cache tell of it.
 */
export function runQueueableLiveMutation<TVariables, TData, TOnMutateResult>(
  client: QueryClient,
  { mutationKey }: LiveMutation<TVariables, TData, TOnMutateResult>,
  variables: TVariables,
): Promise<{
  data: TData | undefined;
  onMutateResult: TOnMutateResult | undefined;
  queued: boolean;
}> {
  const observer = new MutationObserver<TData, Error, TVariables, TOnMutateResult>(client, {
    mutationKey,
  });
  return new Promise((resolve, reject) => {
    let settled = false;
    const unsubscribe = observer.subscribe((result) => {
      const waiting = result.isPaused || result.failureCount > 0;
      // The second "pending" state carries what `onMutate` returned: its change is made.
      if (settled || result.status !== "pending" || !waiting || result.context === undefined)
        return;
      settled = true;
      unsubscribe();
      resolve({ data: undefined, onMutateResult: result.context, queued: true });
    });
    observer.mutate(variables).then(
      (data) => {
        if (settled) return;
        settled = true;
        const onMutateResult = observer.getCurrentResult().context;
        unsubscribe();
        observer.reset();
        resolve({ data, onMutateResult, queued: false });
      },
      (error: unknown) => {
        if (settled) return;
        settled = true;
        unsubscribe();
        observer.reset();
        reject(error);
      },
    );
  });
}
