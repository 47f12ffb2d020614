import { mayRegisterServiceWorker, registerServiceWorker } from "./serviceWorker";

describe("where the service worker registers", () => {
  it.each([
    ["https:", false, false, true, true],
    ["http:", false, false, true, true],
    ["bilvaro-app:", false, false, true, false], // the desktop host's own scheme
    ["https:", true, false, true, false], // the desktop host, whatever its scheme
    ["https:", false, true, true, false], // the demo household has no live data
    ["https:", false, false, false, false], // a browser without service workers
    ["file:", false, false, true, false],
  ])(
    "%s, desktop %s, demo %s, supported %s → %s",
    (protocol, desktop, demo, supported, allowed) => {
      expect(mayRegisterServiceWorker(protocol, desktop, demo, supported)).toBe(allowed);
    },
  );
});

/** A worker and its registration as the browser hands them out, driven by the test. */
class FakeWorker extends EventTarget {
  state: ServiceWorkerState = "installing";
  posted: unknown[] = [];
  postMessage(message: unknown) {
    this.posted.push(message);
  }
  install() {
    this.state = "installed";
    this.dispatchEvent(new Event("statechange"));
  }
}

function browserWith(controlled: boolean) {
  const registration = Object.assign(new EventTarget(), {
    installing: null as FakeWorker | null,
    waiting: null as FakeWorker | null,
  });
  const container = Object.assign(new EventTarget(), {
    controller: controlled ? new FakeWorker() : null,
    register: vi.fn(async () => registration),
  });
  const arrive = () => {
    const worker = new FakeWorker();
    registration.installing = worker;
    registration.dispatchEvent(new Event("updatefound"));
    registration.installing = null;
    registration.waiting = worker;
    worker.install();
    return worker;
  };
  return { registration, container, arrive };
}

describe("registering the service worker", () => {
  it("offers a waiting update once; taking it over reloads the page under the new worker", async () => {
    const { container, arrive } = browserWith(true);
    const offers: (() => void)[] = [];
    await registerServiceWorker(container as unknown as ServiceWorkerContainer, (apply) =>
      offers.push(apply),
    );
    expect(container.register).toHaveBeenCalledWith("/sw.js", {
      scope: "/",
      updateViaCache: "none",
    });
    expect(offers).toHaveLength(0);

    const next = arrive();
    next.dispatchEvent(new Event("statechange")); // a repeated state event offers nothing more
    expect(offers).toHaveLength(1);

    const reload = vi.fn();
    vi.spyOn(window, "location", "get").mockReturnValue({ ...window.location, reload });
    offers[0]?.();
    expect(next.posted).toEqual([{ type: "SKIP_WAITING" }]);
    expect(reload).not.toHaveBeenCalled();
    container.dispatchEvent(new Event("controllerchange"));
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("offers nothing for the first install, which has no version to replace", async () => {
    const { container, arrive } = browserWith(false);
    const offer = vi.fn();
    await registerServiceWorker(container as unknown as ServiceWorkerContainer, offer);
    arrive();
    expect(offer).not.toHaveBeenCalled();
  });

  it("offers a worker that was already waiting when the page opened", async () => {
    const { container, registration } = browserWith(true);
    registration.waiting = new FakeWorker();
    const offer = vi.fn();
    await registerServiceWorker(container as unknown as ServiceWorkerContainer, offer);
    expect(offer).toHaveBeenCalledTimes(1);
  });
});
