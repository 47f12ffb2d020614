import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

afterEach(() => cleanup());

// Screens load their sheets and panels with dynamic imports, which the test
// runner transforms on first use; on a busy machine that alone can pass the
// default second. A waited-for element that never comes still fails.
configure({ asyncUtilTimeout: 5000 });

// Unit tests never reach a network: a request nobody stubbed fails at once
// instead of trying a real connection.
globalThis.fetch = async (input: RequestInfo | URL) => {
  throw new TypeError(`no network in unit tests: ${String(input)}`);
};
