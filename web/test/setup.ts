import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";

afterEach(() => cleanup());

// Unit tests never reach a network: a request nobody stubbed fails at once
// instead of trying a real connection.
globalThis.fetch = async (input: RequestInfo | URL) => {
  throw new TypeError(`no network in unit tests: ${String(input)}`);
};
