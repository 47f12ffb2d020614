import { apiToken, setApiToken } from "../../apiToken";
import { queryKeys } from "../../queryKeys";
import { setLeaveHooks } from "../leaveHooks";
import { createLiveActions } from "../liveActions";
import { fail, fakeBackend, ok } from "../testing/fakeBackend";
import { category, seededClient } from "../testing/householdFixtures";

function signedInClient() {
  setApiToken("token-1");
  const client = seededClient();
  client.setQueryData(queryKeys.categories, [category("food", 0)]);
  return client;
}

/** Installs recording hooks; the returned log shows their order. */
function recordLeaving(fields: { desktop?: boolean; authFails?: boolean } = {}) {
  const log: string[] = [];
  const restore = setLeaveHooks({
    closeSheetsForGood: () => log.push("close sheets"),
    signOutOfAuthService: async () => {
      log.push(`auth sign-out with token ${apiToken()}`);
      if (fields.authFails) throw new Error("auth service down");
    },
    replacePage: (path) => log.push(`replace ${path}`),
    isDesktopHost: () => fields.desktop === true,
  });
  return { log, restore };
}

let restoreHooks = () => {};
afterEach(() => {
  restoreHooks();
  setApiToken(null);
  vi.unstubAllGlobals();
});

describe("signOut", () => {
  it.each([
    ["the desktop application", true, "/login"],
    ["a browser", false, "/"],
  ])("in %s ends on %s with no token and an empty cache", async (_case, desktop, path) => {
    const client = signedInClient();
    const leaving = recordLeaving({ desktop });
    restoreHooks = leaving.restore;

    void createLiveActions(client).signOut();
    await vi.waitFor(() => expect(leaving.log).toContain(`replace ${path}`));

    expect(leaving.log).toEqual([
      "close sheets",
      "auth sign-out with token token-1",
      `replace ${path}`,
    ]);
    expect(apiToken()).toBeNull();
    expect(client.getQueryCache().getAll()).toEqual([]);
  });

  it("removes the device's copy of the cache after the auth sign-out, before the page goes", async () => {
    const client = signedInClient();
    const leaving = recordLeaving();
    const restoreForget = setLeaveHooks({
      forgetPersistedCache: async () => {
        leaving.log.push(`forget device cache with token ${apiToken()}`);
      },
    });
    restoreHooks = () => {
      restoreForget();
      leaving.restore();
    };

    void createLiveActions(client).signOut();
    await vi.waitFor(() => expect(leaving.log).toContain("replace /"));

    expect(leaving.log).toEqual([
      "close sheets",
      "auth sign-out with token token-1",
      "forget device cache with token null",
      "replace /",
    ]);
  });

  it("stops before the token and the cache go when the auth sign-out fails", async () => {
    const client = signedInClient();
    const leaving = recordLeaving({ authFails: true });
    restoreHooks = leaving.restore;

    await expect(createLiveActions(client).signOut()).rejects.toThrow("auth service down");

    expect(leaving.log).not.toContainEqual(expect.stringMatching(/^replace/));
    expect(apiToken()).toBe("token-1");
    expect(client.getQueryData(queryKeys.categories)).toEqual([category("food", 0)]);
  });

  it("tells the desktop host by its page flag when no frame says otherwise", async () => {
    const client = signedInClient();
    const replaced: string[] = [];
    restoreHooks = setLeaveHooks({ replacePage: (path) => replaced.push(path) });
    vi.stubGlobal("isDesktopHost", true);

    void createLiveActions(client).signOut();
    await vi.waitFor(() => expect(replaced).toEqual(["/login"]));
  });
});

describe("deleteAccount", () => {
  it("deletes the account, then signs out", async () => {
    const client = signedInClient();
    const backend = fakeBackend({ "DELETE /me": ok() });
    const leaving = recordLeaving();
    restoreHooks = leaving.restore;

    void createLiveActions(client).deleteAccount();
    await vi.waitFor(() => expect(leaving.log).toContain("replace /"));

    expect(backend.requests.map((request) => [request.method, request.path, request.body])).toEqual(
      [["DELETE", "/me", undefined]],
    );
    expect(apiToken()).toBeNull();
  });

  it("does nothing else when the deletion fails", async () => {
    const client = signedInClient();
    fakeBackend({ "DELETE /me": fail(500) });
    const leaving = recordLeaving();
    restoreHooks = leaving.restore;

    await expect(createLiveActions(client).deleteAccount()).rejects.toMatchObject({ status: 500 });

    expect(leaving.log).toEqual([]);
    expect(apiToken()).toBe("token-1");
    expect(client.getQueryData(queryKeys.categories)).toEqual([category("food", 0)]);
  });
});
