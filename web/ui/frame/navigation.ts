/**
 * Whole-page moves. Guards and sign-in hand-overs replace the location outright so
 * that the page they leave never stays in history. One module so tests can watch it.
 */
export function replacePage(path: string): void {
  window.location.replace(path);
}

/** The current path and query, as a return path. */
export function currentPathAndQuery(): string {
  return `${window.location.pathname}${window.location.search}`;
}
