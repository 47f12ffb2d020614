/**
 * Addresses whose answers carry household data or tokens: the worker never
 * answers them and never stores them, whatever origin the API is served from.
 */
export function isPrivateAnswer(url: URL): boolean {
  return /^\/(?:api\/v2|auth\/v1)(?:\/|$)/.test(url.pathname);
}
