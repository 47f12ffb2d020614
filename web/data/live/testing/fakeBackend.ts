/**
 * A stand-in for the backend in unit tests: a fake `fetch` that records every
 * request and answers from a table of routes with the backend's envelopes.
 * A route may hold its answer back (see `gate`) so a test can look at the
 * cache while the request is in flight. Unknown routes answer 404.
 */

export interface SentRequest {
  method: string;
  /** Path under /api/v2 plus the query text, e.g. "/entries?month=2026-03". */
  path: string;
  headers: Record<string, string>;
  /** The parsed JSON body; undefined when none was sent. */
  body: unknown;
  signal: AbortSignal | undefined;
}

export interface Answer {
  status: number;
  envelope: unknown;
}

export type Route = Answer | ((request: SentRequest) => Answer | Promise<Answer>);

export const ok = (data: unknown = null): Answer => ({
  status: 200,
  envelope: { success: true, data },
});

export const fail = (status: number, code = `HTTP_${status}`): Answer => ({
  status,
  envelope: { success: false, error: { code, message: "refused" } },
});

/** A promise the test opens by hand. */
export function gate(): { opened: Promise<void>; open(): void } {
  let open = () => {};
  const opened = new Promise<void>((resolve) => {
    open = resolve;
  });
  return { opened, open };
}

function abortError(): DOMException {
  return new DOMException("The operation was aborted.", "AbortError");
}

/** Rejects as a cancelled fetch would as soon as the signal aborts. */
function unlessAborted<T>(work: Promise<T>, signal: AbortSignal | undefined): Promise<T> {
  if (!signal) return work;
  if (signal.aborted) return Promise.reject(abortError());
  return new Promise<T>((resolve, reject) => {
    signal.addEventListener("abort", () => reject(abortError()), { once: true });
    work.then(resolve, reject);
  });
}

/**
 * Installs the fake `fetch`. Routes are keyed "METHOD /path" (without the
 * query). Call `vi.unstubAllGlobals()` after each test.
 */
export function fakeBackend(routes: Record<string, Route> = {}) {
  const table = new Map(Object.entries(routes));
  const requests: SentRequest[] = [];

  const fetch = async (input: RequestInfo | URL, init: RequestInit = {}): Promise<Response> => {
    const url = new URL(String(input));
    const path = url.pathname.replace(/^\/api\/v2/, "");
    const method = init.method ?? "GET";
    const request: SentRequest = {
      method,
      path: path + url.search,
      headers: { ...(init.headers as Record<string, string>) },
      body: typeof init.body === "string" ? JSON.parse(init.body) : undefined,
      signal: init.signal ?? undefined,
    };
    requests.push(request);
    const route = table.get(`${method} ${path}`) ?? fail(404, "NO_ROUTE");
    const answer = await unlessAborted(
      Promise.resolve(typeof route === "function" ? route(request) : route),
      request.signal,
    );
    return new Response(JSON.stringify(answer.envelope), {
      status: answer.status,
      headers: { "Content-Type": "application/json" },
    });
  };
  vi.stubGlobal("fetch", fetch);

  return {
    requests,
    /** Adds or replaces a route. */
    route(key: string, route: Route) {
      table.set(key, route);
    },
    /** The requests sent with this method and path (query included). */
    sent(method: string, path: string) {
      return requests.filter((request) => request.method === method && request.path === path);
    },
  };
}
