import { QueryClientProvider } from "@tanstack/react-query";
import { renderHook } from "@testing-library/react";
import { createElement, type ReactNode } from "react";
import { createQueryClient } from "../queryClient";
import { useLiveActions } from "./useLiveActions";

function renderWithClient(client = createQueryClient()) {
  const wrapper = ({ children }: { children: ReactNode }) =>
    createElement(QueryClientProvider, { client }, children);
  return renderHook(() => useLiveActions(), { wrapper });
}

describe("useLiveActions", () => {
  it("keeps one actions object per query cache, across renders and components", () => {
    const client = createQueryClient();
    const first = renderWithClient(client);
    const firstActions = first.result.current;
    first.rerender();

    expect(first.result.current).toBe(firstActions);
    expect(renderWithClient(client).result.current).toBe(firstActions);
    expect(renderWithClient().result.current).not.toBe(firstActions);
  });
});
