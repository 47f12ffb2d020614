import { APP_CALLBACK_URL } from "../environment";

const FORWARDED = ["id_token", "state", "error", "error_description"] as const;

/**
 * The application callback address for Google's answer in `fragment`: only the
 * answer's own fields cross, and an answer with neither a token nor an error
 * still reaches the application, as the error "missing_token".
 */
export function appCallbackUrl(fragment: string): string {
  const answer = new URLSearchParams(fragment.replace(/^#/, ""));
  const query = new URLSearchParams();
  for (const name of FORWARDED) {
    const value = answer.get(name);
    if (value) query.set(name, value);
  }
  if (!query.has("id_token") && !query.has("error")) query.set("error", "missing_token");
  return `${APP_CALLBACK_URL}?${query.toString()}`;
}
