/** The backend's API called directly, to set up households and read back what pages changed. */

export interface WireEntry {
  id: string;
  name: string;
  memo?: string | null;
  categoryId: string | null;
  ownerId: string | null;
  date: string;
  suggestedCategoryIds?: string[] | null;
}

export type HouseholdApi = <T>(method: string, path: string, body?: unknown) => Promise<T>;

/** The API of the server at `origin` as the person holding `token`; answers are the envelope's data. */
export function apiAs(origin: string, token: string): HouseholdApi {
  return async <T>(method: string, path: string, body?: unknown): Promise<T> => {
    const response = await fetch(`${origin}/api/v2${path}`, {
      method,
      headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${text}`);
    return (text ? JSON.parse(text).data : undefined) as T;
  };
}

const pad = (n: number) => String(n).padStart(2, "0");

/** The local DayKey of a moment, as the page computes it. */
export const dayKey = (d: Date) =>
  `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
