import { ApiError } from "./apiError";
import { apiToken, reportRefusedToken } from "./apiToken";
import { API_ORIGIN } from "./buildSettings";

export type HttpMethod = "GET" | "POST" | "PUT" | "PATCH" | "DELETE";
export type QueryValue = string | number | boolean | null | undefined;
export type Query = Readonly<Record<string, QueryValue>>;

export interface RequestOptions {
  query?: Query;
  /** Any JSON value; absent means no body. */
  body?: unknown;
  /** Overrides the token slot for this one request. */
  token?: string;
  signal?: AbortSignal;
}

export interface RequestResult<T = unknown> {
  data: T;
  nextCursor: string | null;
}

interface Envelope {
  success?: unknown;
  data?: unknown;
  meta?: { nextCursor?: string | null };
  error?: { code?: string; message?: string | string[]; details?: unknown };
}

const API_PREFIX = "/api/v2";

function requestUrl(path: string, query: Query | undefined): URL {
  const url = new URL(API_PREFIX + path, API_ORIGIN);
  for (const [name, value] of Object.entries(query ?? {})) {
    if (value === null || value === undefined || value === "") continue;
    url.searchParams.set(name, String(value));
  }
  return url;
}

function isCancellation(error: unknown, signal: AbortSignal | undefined): boolean {
  return signal?.aborted === true || (error instanceof Error && error.name === "AbortError");
}

function failureOf(status: number, envelope: Envelope | null): ApiError {
  const error = envelope?.error;
  const message = Array.isArray(error?.message)
    ? error.message.join(", ")
    : (error?.message ?? `HTTP ${status}`);
  return new ApiError(status, error?.code ?? `HTTP_${status}`, message, error?.details);
}

/**
 * One call to the backend under /api/v2. Resolves with the envelope's data and
 * next cursor; throws ApiError for every failure except a cancellation, which
 * passes through unchanged so callers can tell it apart.
 */
export async function apiRequest<T = unknown>(
  method: HttpMethod,
  path: string,
  options: RequestOptions = {},
): Promise<RequestResult<T>> {
  const headers: Record<string, string> = { Accept: "application/json" };
  const hasBody = options.body !== undefined;
  if (hasBody) headers["Content-Type"] = "application/json";
  const slotToken = options.token === undefined ? apiToken() : null;
  const token = options.token ?? slotToken;
  if (token) headers.Authorization = `Bearer ${token}`;

  let response: Response;
  let text: string;
  try {
    response = await fetch(requestUrl(path, options.query), {
      method,
      headers,
      body: hasBody ? JSON.stringify(options.body) : undefined,
      cache: "no-store",
      signal: options.signal,
    });
    text = await response.text();
  } catch (error) {
    if (isCancellation(error, options.signal)) throw error;
    const message = error instanceof Error && error.message ? error.message : "network error";
    throw new ApiError(0, "NETWORK", message);
  }

  let envelope: Envelope | null = null;
  try {
    const parsed: unknown = text ? JSON.parse(text) : null;
    if (typeof parsed === "object" && parsed !== null) envelope = parsed as Envelope;
  } catch {
    envelope = null;
  }
  if (!response.ok || envelope === null || envelope.success !== true) {
    // Callers that pass their own token handle a refusal themselves.
    if (response.status === 401 && slotToken) reportRefusedToken(slotToken);
    throw failureOf(response.status, envelope);
  }
  return { data: envelope.data as T, nextCursor: envelope.meta?.nextCursor ?? null };
}

/** Shortcuts that return only the envelope's data. */
export const api = {
  get: async <T>(path: string, query?: Query, signal?: AbortSignal) =>
    (await apiRequest<T>("GET", path, { query, signal })).data,
  /** A missing body is sent as {}. */
  post: async <T>(path: string, body: unknown = {}) =>
    (await apiRequest<T>("POST", path, { body })).data,
  put: async <T>(path: string, body: unknown) => (await apiRequest<T>("PUT", path, { body })).data,
  patch: async <T>(path: string, body: unknown) =>
    (await apiRequest<T>("PATCH", path, { body })).data,
  /** Without a body none is sent. */
  del: async <T>(path: string, body?: unknown) =>
    (await apiRequest<T>("DELETE", path, { body })).data,
};

/** GETs every page of a cursor-paged list and joins them in order. */
export async function fetchAllPages<T>(
  path: string,
  query: Query,
  signal?: AbortSignal,
): Promise<T[]> {
  const items: T[] = [];
  let cursor: string | null = null;
  do {
    const page: RequestResult<T[]> = await apiRequest<T[]>("GET", path, {
      query: { ...query, cursor },
      signal,
    });
    items.push(...(Array.isArray(page.data) ? page.data : []));
    cursor = page.nextCursor;
  } while (cursor);
  return items;
}
