import { act, render, screen, waitFor } from "@testing-library/react";
import { useState } from "react";
import { closeSheetsForGood, resetSheetHistoryForTests, SheetHistory } from "./sheetHistory";

function Layer({ name, onClose }: { name: string; onClose: () => void }) {
  return (
    <div>
      <SheetHistory onClose={onClose} />
      <button type="button" onClick={onClose}>
        {`close ${name}`}
      </button>
    </div>
  );
}

function TwoSheets() {
  const [lower, setLower] = useState(false);
  const [upper, setUpper] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setLower(true)}>
        open lower
      </button>
      <button type="button" onClick={() => setUpper(true)}>
        open upper
      </button>
      {lower && <Layer name="lower" onClose={() => setLower(false)} />}
      {upper && <Layer name="upper" onClose={() => setUpper(false)} />}
    </>
  );
}

function back() {
  act(() => window.history.back());
}

async function openBoth() {
  render(<TwoSheets />);
  act(() => screen.getByRole("button", { name: "open lower" }).click());
  act(() => screen.getByRole("button", { name: "open upper" }).click());
  expect(screen.getByRole("button", { name: "close lower" })).toBeTruthy();
  expect(screen.getByRole("button", { name: "close upper" })).toBeTruthy();
}

describe("sheet back-stack", () => {
  let startLength: number;
  beforeEach(() => {
    resetSheetHistoryForTests();
    window.history.replaceState({ page: "start" }, "");
    startLength = window.history.length;
  });

  it("gives each open layer one marked entry that copies the current state", async () => {
    await openBoth();
    expect(window.history.length).toBe(startLength + 2);
    expect(window.history.state).toEqual({ page: "start", bvSheet: true });
  });

  it("closes the upper layer, then the lower one, on two steps back", async () => {
    await openBoth();
    back();
    await waitFor(() => expect(screen.queryByRole("button", { name: "close upper" })).toBeNull());
    expect(screen.getByRole("button", { name: "close lower" })).toBeTruthy();
    back();
    await waitFor(() => expect(screen.queryByRole("button", { name: "close lower" })).toBeNull());
    expect(window.history.state).toEqual({ page: "start" });
  });

  it("closing the upper layer by its button removes exactly its entry and keeps the lower one open", async () => {
    await openBoth();
    act(() => screen.getByRole("button", { name: "close upper" }).click());
    // The layer's own step back lands on the lower layer's entry and closes nothing.
    await waitFor(() => expect(window.history.state).toEqual({ page: "start", bvSheet: true }));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(screen.getByRole("button", { name: "close lower" })).toBeTruthy();
    // The next Back still closes the lower layer.
    back();
    await waitFor(() => expect(screen.queryByRole("button", { name: "close lower" })).toBeNull());
    expect(window.history.state).toEqual({ page: "start" });
  });

  it("after sign-out turns leaving on, layers neither close on Back nor touch history", async () => {
    await openBoth();
    closeSheetsForGood();
    back();
    await waitFor(() => expect(window.history.state).toEqual({ page: "start", bvSheet: true }));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(screen.getByRole("button", { name: "close upper" })).toBeTruthy();
    const before = window.history.state;
    act(() => screen.getByRole("button", { name: "close upper" }).click());
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(window.history.state).toBe(before);
    expect(screen.getByRole("button", { name: "close lower" })).toBeTruthy();
  });
});
