import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

/** Browser tests against the real server and the built site; started by e2e/run. */
export default defineConfig({
  root: fileURLToPath(new URL("..", import.meta.url)),
  test: {
    include: ["e2e/**/*.e2e.ts"],
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
