import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

/** The ledger, home and report measurements in Chromium against the real server; started by bench/ledger/run. */
export default defineConfig({
  root: fileURLToPath(new URL("../..", import.meta.url)),
  resolve: { alias: { "@": fileURLToPath(new URL("../..", import.meta.url)) } },
  test: {
    include: ["bench/ledger/*.measure.ts"],
    environment: "node",
    testTimeout: 1_500_000,
    hookTimeout: 120_000,
    // Each file starts its own server on the same port.
    fileParallelism: false,
  },
});
