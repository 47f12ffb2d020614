import { QueryClient } from "@tanstack/react-query";

const isClientError = (error: unknown) => {
  const status = (error as { status?: unknown } | null)?.status;
  return typeof status === "number" && status >= 400 && status <= 499;
};

/**
 * The page's query cache. Data is fresh for two minutes unless a query says
 * otherwise; a failed query is retried once, a second later, unless the backend
 * refused it (4xx); mutations are never retried.
 *
 * Requests go out whatever the browser says about the connection: paused until
 * the browser reports "online" again, a page opened offline would show its
 * skeletons forever. Sent anyway, a read fails with the transport's NETWORK
 * error and the screen offers its retry.
 */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: 120_000,
        gcTime: 600_000,
        refetchOnWindowFocus: false,
        refetchOnReconnect: true,
        refetchOnMount: true,
        retry: (failureCount, error) => failureCount === 0 && !isClientError(error),
        retryDelay: (attempt) => Math.min(1000 * 2 ** attempt, 10_000),
        networkMode: "always",
      },
      mutations: { retry: false, networkMode: "always" },
    },
  });
}
