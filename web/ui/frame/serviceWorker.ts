/**
 * Registration of the site's service worker (/sw.js, built from web/sw/). Loaded
 * after the first paint, so none of it is part of a page's first load.
 */

/** Where the worker may run: a browser over http(s) reading the live server. */
export function mayRegisterServiceWorker(
  protocol: string,
  desktopHost: boolean,
  demoSource: boolean,
  supported: boolean,
): boolean {
  return (
    supported && !desktopHost && !demoSource && (protocol === "https:" || protocol === "http:")
  );
}

/**
 * Registers the worker. `onUpdateWaiting` is called once a newer worker has
 * installed and waits behind the one controlling this page (not for the very
 * first install, which has nothing to replace); the function it receives lets
 * the new worker take over and reloads the page under it.
 */
export async function registerServiceWorker(
  container: ServiceWorkerContainer,
  onUpdateWaiting: (apply: () => void) => void,
): Promise<ServiceWorkerRegistration> {
  const registration = await container.register("/sw.js", { scope: "/", updateViaCache: "none" });
  let announced: ServiceWorker | null = null;
  const announce = (worker: ServiceWorker | null) => {
    if (!worker || worker === announced || !container.controller) return;
    announced = worker;
    onUpdateWaiting(() => {
      container.addEventListener("controllerchange", () => window.location.reload(), {
        once: true,
      });
      worker.postMessage({ type: "SKIP_WAITING" });
    });
  };
  announce(registration.waiting);
  registration.addEventListener("updatefound", () => {
    const installing = registration.installing;
    installing?.addEventListener("statechange", () => {
      if (installing.state === "installed") announce(registration.waiting ?? installing);
    });
  });
  return registration;
}
