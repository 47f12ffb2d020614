import type { Entry } from "../records";
import { restoreRemoved } from "./restoreRemoved";

const entry = (id: string, name = id): Entry => ({
  id,
  kind: "expense",
  name,
  memo: "",
  amount: 1000,
  categoryId: null,
  who: "both",
  recordedBy: "u-me",
  date: "2026-11-10",
  time: null,
  fixedId: null,
  original: null,
});

const former = ["a", "b", "c", "d", "e"].map((id) => entry(id));
const ids = (list: Entry[]) => list.map((e) => e.id);

describe("restoreRemoved", () => {
  it.each([
    [
      "puts removed entries back where they were",
      ["a", "c", "e"],
      ["b", "d"],
      ["a", "b", "c", "d", "e"],
    ],
    [
      "puts entries added since first",
      ["new", "a", "c", "e"],
      ["b", "d"],
      ["new", "a", "b", "c", "d", "e"],
    ],
    [
      "does not bring back what someone else removed since",
      ["a", "e"],
      ["b", "d"],
      ["a", "b", "d", "e"],
    ],
    [
      "does not duplicate an entry that came back",
      ["b", "a", "c", "e"],
      ["b", "d"],
      ["a", "b", "c", "d", "e"],
    ],
  ])("%s", (_, current, removed, expected) => {
    const currentList = current.map((id) => entry(id));
    expect(ids(restoreRemoved(currentList, former, new Set(removed)))).toEqual(expected);
  });

  it("keeps the current form of entries that stayed", () => {
    const edited = entry("a", "바뀐 이름");
    const result = restoreRemoved([edited, entry("c")], former.slice(0, 3), new Set(["b"]));
    expect(result[0]).toBe(edited);
  });
});
