import { revertFields, revertListChange } from "./revertChange";

type Row = { id: string; name: string; order: number };
const row = (id: string, order: number, name = id): Row => ({ id, name, order });
const ids = (list: readonly Row[]) => list.map((item) => item.id);

describe("revertFields", () => {
  it("puts back only the fields the change set and nobody changed since", () => {
    const before = { a: 1, b: 1, c: 1 };
    const after = { a: 2, b: 2, c: 1 };
    // b was changed again later, c by someone else: both stay.
    expect(revertFields({ a: 2, b: 3, c: 5 }, before, after)).toEqual({ a: 1, b: 3, c: 5 });
    const untouched = { a: 9, b: 9, c: 9 };
    expect(revertFields(untouched, before, after)).toBe(untouched);
  });
});

describe("revertListChange", () => {
  it("removes what the change added and keeps what others added", () => {
    const before = [row("a", 0)];
    const after = [row("temp-1", 0), row("a", 0)];
    const current = [row("b", 0), row("temp-1", 0), row("a", 0)];
    expect(ids(revertListChange(current, before, after))).toEqual(["b", "a"]);
  });

  it("brings removed records back before their former followers, once", () => {
    const before = [row("a", 0), row("b", 1), row("c", 2), row("d", 3)];
    const after = [row("a", 0), row("d", 3)];
    expect(ids(revertListChange([row("n", 9), ...after], before, after))).toEqual([
      "n",
      "a",
      "b",
      "c",
      "d",
    ]);
    // c is back already (a refetch brought it): no double, and b goes before it.
    expect(ids(revertListChange([row("c", 2), row("a", 0)], before, after))).toEqual([
      "b",
      "c",
      "a",
    ]);
    // With none of its followers left, a record comes back at the end.
    expect(ids(revertListChange([row("a", 0)], before, after))).toEqual(["a", "b", "c"]);
  });

  it("reverts fields per record and returns the same list when nothing goes back", () => {
    const before = [row("a", 0), row("b", 1)];
    const after = [row("a", 1), row("b", 0)];
    // A later change ordered b again: only a goes back.
    const current = [row("a", 1), row("b", 5)];
    expect(revertListChange(current, before, after)).toEqual([row("a", 0), row("b", 5)]);
    const settled = [row("a", 7), row("b", 8)];
    expect(revertListChange(settled, before, after)).toBe(settled);
  });
});
