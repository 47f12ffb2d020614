import { onlineManager } from "@tanstack/react-query";
import { ApiError, CodedError } from "./apiError";
import { api } from "./apiRequest";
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

  describe("while the browser reports offline", () => {
    beforeEach(() => onlineManager.setOnline(false));
    afterEach(() => onlineManager.setOnline(true));

    it("sends a read anyway and lets it fail to NETWORK after its one retry", async () => {
      vi.stubGlobal(
        "fetch",
        vi.fn(async () => {
          throw new TypeError("Failed to fetch");
        }),
      );
      const client = createQueryClient();
      const result = client
        .fetchQuery({ queryKey: ["v2", "probe"], queryFn: () => api.get("/probe") })
        .catch((e: unknown) => e);
      await vi.advanceTimersByTimeAsync(1_000);
      expect(fetch).toHaveBeenCalledTimes(2);
      expect(await result).toMatchObject({ name: "ApiError", status: 0, code: "NETWORK" });
      vi.unstubAllGlobals();
    });

    it("runs a mutation at once rather than pausing it", async () => {
      const client = createQueryClient();
      const mutationFn = vi.fn(async () => {
        throw new ApiError(0, "NETWORK", "Failed to fetch");
      });
      const run = client
        .getMutationCache()
        .build(client, { mutationFn })
        .execute(undefined)
        .catch((e: unknown) => e);
      await vi.advanceTimersByTimeAsync(30_000);
      expect(mutationFn).toHaveBeenCalledTimes(1);
      expect(await run).toMatchObject({ code: "NETWORK" });
    });
  });
});
