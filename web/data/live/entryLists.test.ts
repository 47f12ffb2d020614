import { queryKeys } from "../queryKeys";
import type { Entry } from "../records";
import {
  changeEntryLists,
  entriesIn,
  insertAtDate,
  insertIntoHoldingLists,
  listHoldsEntry,
  mergeIntoEntryLists,
  removeFromEntryLists,
  snapshotEntryLists,
  undoEntryListChange,
} from "./entryLists";
import { category, entry, seededClient } from "./testing/householdFixtures";

const ids = (list: readonly Entry[] | undefined) => list?.map((item) => item.id);

describe("insertAtDate", () => {
  const march = [
    entry("a", "2026-03-20"),
    entry("b", "2026-03-12"),
    entry("c", "2026-03-12"),
    entry("d", "2026-03-02"),
  ];

  it.each([
    ["leads its own date", "2026-03-12", ["a", "new", "b", "c", "d"]],
    ["goes between dates", "2026-03-15", ["a", "new", "b", "c", "d"]],
    ["goes first when newest", "2026-03-31", ["new", "a", "b", "c", "d"]],
    ["goes last when oldest", "2026-03-01", ["a", "b", "c", "d", "new"]],
  ])("%s", (_case, date, expected) => {
    expect(ids(insertAtDate(march, entry("new", date)))).toEqual(expected);
  });

  it("fills an empty list and leaves the given list untouched", () => {
    const empty: Entry[] = [];
    expect(ids(insertAtDate(empty, entry("new", "2026-03-01")))).toEqual(["new"]);
    expect(empty).toEqual([]);
  });
});

describe("listHoldsEntry", () => {
  it.each([
    ["its month list", queryKeys.entriesMonth("2026-03"), {}, true],
    ["another month's list", queryKeys.entriesMonth("2026-04"), {}, false],
    ["unsorted, for an expense without category", queryKeys.unsorted, { categoryId: null }, true],
    ["unsorted, for a sorted expense", queryKeys.unsorted, {}, false],
    [
      "unsorted, for income without category",
      queryKeys.unsorted,
      { kind: "income", categoryId: null },
      false,
    ],
    ["a search list", queryKeys.search("2026-03-09"), { categoryId: null }, false],
  ] as const)("%s → %s", (_case, key, fields, holds) => {
    expect(listHoldsEntry(key, entry("x", "2026-03-09", fields))).toBe(holds);
  });
});

describe("changes to the cached set", () => {
  function clientWithLists() {
    const client = seededClient();
    client.setQueryData(queryKeys.entriesMonth("2026-03"), [
      entry("a", "2026-03-20"),
      entry("b", "2026-03-02", { categoryId: null }),
    ]);
    client.setQueryData(queryKeys.unsorted, [entry("b", "2026-03-02", { categoryId: null })]);
    client.setQueryData(queryKeys.search("b"), [entry("b", "2026-03-02", { categoryId: null })]);
    client.setQueryData(queryKeys.presets, [
      { name: "b", amount: 1, original: null, categoryId: null, who: "me" },
    ]);
    client.setQueryData(queryKeys.categories, [category("food", 0)]);
    return client;
  }

  it("inserts only into cached lists that hold the entry and lack its id", () => {
    const client = clientWithLists();
    insertIntoHoldingLists(client, entry("n", "2026-03-10", { categoryId: null }));
    insertIntoHoldingLists(client, entry("b", "2026-03-02", { categoryId: null }));
    insertIntoHoldingLists(client, entry("april", "2026-04-01", { categoryId: null }));

    expect(ids(client.getQueryData(queryKeys.entriesMonth("2026-03")))).toEqual(["a", "n", "b"]);
    expect(ids(client.getQueryData(queryKeys.unsorted))).toEqual(["april", "n", "b"]);
    expect(ids(client.getQueryData(queryKeys.search("b")))).toEqual(["b"]);
    // Nothing is fetched or created to hold an entry.
    expect(client.getQueryState(queryKeys.entriesMonth("2026-04"))).toBeUndefined();
  });

  it("removes, merges and finds by id across every list, leaving presets alone", () => {
    const client = clientWithLists();
    const presetsBefore = client.getQueryData(queryKeys.presets);

    mergeIntoEntryLists(client, new Set(["b"]), { name: "renamed" });
    expect(entriesIn(snapshotEntryLists(client), new Set(["b", "missing"]))).toEqual([
      entry("b", "2026-03-02", { categoryId: null, name: "renamed" }),
    ]);
    expect(client.getQueryData<Entry[]>(queryKeys.search("b"))?.[0]?.name).toBe("renamed");

    removeFromEntryLists(client, new Set(["b"]));
    expect(ids(client.getQueryData(queryKeys.entriesMonth("2026-03")))).toEqual(["a"]);
    expect(client.getQueryData(queryKeys.unsorted)).toEqual([]);
    expect(client.getQueryData(queryKeys.presets)).toBe(presetsBefore);
  });

  it("snapshots only entry lists, and undoes exactly one change in them", () => {
    const client = clientWithLists();
    expect(snapshotEntryLists(client).map(([key]) => key)).not.toContainEqual(queryKeys.presets);
    const before = snapshotEntryLists(client).map(([key, data]) => [key, structuredClone(data)]);

    const change = changeEntryLists(client, () => {
      insertIntoHoldingLists(client, entry("n", "2026-03-10", { categoryId: null }));
      removeFromEntryLists(client, new Set(["a"]));
    });
    undoEntryListChange(client, change);
    expect(snapshotEntryLists(client)).toEqual(before);

    // What changed after it stays when it is undone.
    const removal = changeEntryLists(client, () => removeFromEntryLists(client, new Set(["b"])));
    insertIntoHoldingLists(client, entry("later", "2026-03-25"));
    undoEntryListChange(client, removal);
    expect(ids(client.getQueryData(queryKeys.entriesMonth("2026-03")))).toEqual([
      "later",
      "a",
      "b",
    ]);
    expect(ids(client.getQueryData(queryKeys.unsorted))).toEqual(["b"]);
  });
});
