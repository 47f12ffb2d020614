/// <reference lib="webworker" />
import { type PrecacheEntry, Serwist } from "serwist";
import { isPrivateAnswer } from "./routes";

/**
 * The site's service worker, bundled into the export as /sw.js after the build
 * (scripts/build-service-worker.mjs fills `self.__SW_MANIFEST` with every file
 * of the export it keeps and a revision of each).
 *
 * It precaches the export: the public pages, the signed-in shell (each route's
 * HTML, its scripts and navigation payloads), fonts, icons and translations, and
 * answers from that cache first, so a page opens without the network. A request
 * for "/app/ledger" finds "app/ledger.html" (clean addresses), and the query part
 * of an address is ignored: the files are static and hashed by name or revision.
 *
 * Household data and tokens never enter a cache here: `/api/v2` and `/auth/v1`
 * requests are not routed at all, so the browser sends them to the network as if
 * no worker were present; the data's own offline copy is the query cache's.
 *
 * A new worker installs beside the running one and waits: the pages keep the
 * files they started with until every tab has closed, or until the page asks it
 * to take over ("SKIP_WAITING", sent by the update prompt's reload). Entries of
 * an older revision are removed when the new worker activates.
 */
declare const self: ServiceWorkerGlobalScope & {
  __SW_MANIFEST: (PrecacheEntry | string)[] | undefined;
};

const serwist = new Serwist({
  precacheEntries: self.__SW_MANIFEST,
  precacheOptions: {
    cleanupOutdatedCaches: true,
    ignoreURLParametersMatching: [/.*/],
    cleanURLs: true,
  },
  skipWaiting: false,
  // The first worker takes the open page at once, so that it works offline
  // without a second visit; later ones wait (above).
  clientsClaim: true,
  disableDevLogs: true,
});

// Left to the network before any route of the library sees them.
self.addEventListener("fetch", (event) => {
  if (isPrivateAnswer(new URL(event.request.url))) event.stopImmediatePropagation();
});

serwist.addEventListeners();
