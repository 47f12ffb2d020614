import { ApiError, CodedError } from "./apiError";
import { createQueryClient } from "./queryClient";

describe("query cache defaults", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    ["a 404", new ApiError(404, "HTTP_404", "HTTP 404"), 1],
    ["a 503, once after a second", new ApiError(503, "HTTP_503", "HTTP 503"), 2],
    ["a network failure", new ApiError(0, "NETWORK", "network error"), 2],
    ["an error without status", new CodedError("NO_HOUSEHOLD"), 2],
  ])("a query failing with %s runs %i time(s)", async (_, error, runs) => {
    const client = createQueryClient();
    const queryFn = vi.fn(async () => {
      throw error;
    });
    const result = client
      .fetchQuery({ queryKey: ["v2", "probe"], queryFn })
      .catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(999);
    expect(queryFn).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(await result).toBe(error);
    expect(queryFn).toHaveBeenCalledTimes(runs);
  });

  it("never retries a mutation", async () => {
    const client = createQueryClient();
    const mutationFn = vi.fn(async () => {
      throw new ApiError(503, "HTTP_503", "HTTP 503");
    });
    const run = client
      .getMutationCache()
      .build(client, { mutationFn })
      .execute(undefined)
      .catch(() => "failed");
    await vi.advanceTimersByTimeAsync(30_000);
    expect(await run).toBe("failed");
    expect(mutationFn).toHaveBeenCalledTimes(1);
  });
});
