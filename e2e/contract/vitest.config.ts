import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

/**
 * The web interface's own data layer against the real server: e2e/contract/run
 * starts nothing itself but sets the address; the page lives at the server's
 * origin so that requests are same-origin, as in the served site.
 */
export default defineConfig({
  root: fileURLToPath(new URL("../..", import.meta.url)),
  resolve: { alias: { "@": fileURLToPath(new URL("../..", import.meta.url)) } },
  esbuild: { jsx: "automatic" },
  test: {
    include: ["e2e/contract/**/*.contract.test.tsx"],
    environment: "happy-dom",
    environmentOptions: { happyDOM: { url: process.env.E2E_ORIGIN ?? "http://127.0.0.1" } },
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
