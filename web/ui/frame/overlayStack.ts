/**
 * The open modal layers in opening order. Only the top one answers Escape;
 * non-modal panels ask `anyOverlayOpen` before they do.
 */
const open: symbol[] = [];

export function registerOverlay(token: symbol): () => void {
  open.push(token);
  return () => {
    const index = open.lastIndexOf(token);
    if (index >= 0) open.splice(index, 1);
  };
}

export function isTopOverlay(token: symbol): boolean {
  return open.length > 0 && open[open.length - 1] === token;
}

export function anyOverlayOpen(): boolean {
  return open.length > 0;
}
