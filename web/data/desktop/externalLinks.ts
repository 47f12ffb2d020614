const EXTERNAL_PROTOCOLS = new Set(["https:", "mailto:"]);

function linkOf(target: EventTarget | null): Element | null {
  return target instanceof Element ? target.closest("a[href]") : null;
}

/**
 * The URL a click should open outside the page, or null to let the click
 * through: a primary-button click nobody cancelled, on or inside a link that
 * resolves to another origin with the scheme https: or mailto:.
 */
export function externalUrlOf(
  event: MouseEvent,
  pageOrigin: string,
  baseUri: string,
): string | null {
  if (event.defaultPrevented || event.button !== 0) return null;
  const link = linkOf(event.target);
  const href = link?.getAttribute("href");
  if (!href) return null;
  let url: URL;
  try {
    url = new URL(href, baseUri);
  } catch {
    return null;
  }
  if (!EXTERNAL_PROTOCOLS.has(url.protocol) || url.origin === pageOrigin) return null;
  return url.href;
}
