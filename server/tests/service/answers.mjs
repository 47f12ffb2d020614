// Everything a household's members can read through the API, recorded as the server's exact
// answer bytes: for checking that a move to another database changed no answer.
import { bearerApi, call } from "./harness.mjs";

/** Every page of GET /entries at `limit` a page, following meta.nextCursor. */
async function entryPages(get, limit) {
  const pages = [];
  let cursor = null;
  do {
    const path = `/entries?limit=${limit}${cursor ? `&cursor=${encodeURIComponent(cursor)}` : ""}`;
    const r = await get(path);
    pages.push([path, r]);
    cursor = r.json?.meta?.nextCursor ?? null;
  } while (cursor);
  return pages;
}

/**
 * The answer (status and body) of every GET of the API for each member, by "member path".
 * `members`: { name: access token }; `months`: the months to read (YYYY-MM).
 */
export async function recordAnswers(server, members, months, { pageSize = 5 } = {}) {
  const answers = new Map();
  const keep = (key, r) => answers.set(key, `${r.status} ${r.text}`);
  keep("jwks", await call(server, "/auth/v1/.well-known/jwks.json"));
  for (const [name, token] of Object.entries(members)) {
    const raw = bearerApi(server, token);
    const get = (path) => raw("GET", path);
    keep(
      `${name} /auth/v1/user`,
      await call(server, "/auth/v1/user", { headers: { authorization: `Bearer ${token}` } }),
    );
    const paths = ["/me", "/entries/presets", "/categories", "/fixed", "/notifications?limit=100"];
    paths.push("/briefings", "/entries?unsorted=true", "/entries?q=%EC%A0%90%EC%8B%AC");
    for (const m of months) paths.push(`/months/${m}`, `/entries?month=${m}`);
    for (const path of paths) keep(`${name} ${path}`, await get(path));
    for (const [path, r] of await entryPages(get, pageSize)) keep(`${name} ${path}`, r);
  }
  return answers;
}
