import type { UseQueryResult } from "@tanstack/react-query";
import type { Loadable } from "../dataSource";

/**
 * A query as a Loadable: loading only while nothing is known and no error was
 * recorded (also while the query waits for a session), error only while no data
 * is cached; earlier data stays visible through failed refetches.
 */
export function toLoadable<T>(query: UseQueryResult<T>): Loadable<T> {
  const data = query.data;
  return {
    data,
    loading: data === undefined && !query.isError,
    error: data === undefined && query.isError,
    retry: () => {
      void query.refetch();
    },
  };
}
