import { GOOGLE_CLIENT_ID } from "../../buildSettings";
import { makeNonce } from "./random";

const GIS_SCRIPT_URL = "https://accounts.google.com/gsi/client";

interface GoogleIdentityServices {
  initialize(config: Record<string, unknown>): void;
  prompt(): void;
  cancel(): void;
}

declare global {
  interface Window {
    google?: { accounts?: { id?: GoogleIdentityServices } };
  }
}

let loading: Promise<GoogleIdentityServices> | null = null;

/** Loads Google's Identity Services script once per page; a failed load is forgotten. */
function loadIdentityServices(): Promise<GoogleIdentityServices> {
  if (loading) return loading;
  loading = new Promise<GoogleIdentityServices>((resolve, reject) => {
    const ready = () => {
      const services = window.google?.accounts?.id;
      if (services) resolve(services);
      else reject(new Error("GIS not available"));
    };
    if (window.google?.accounts?.id) {
      ready();
      return;
    }
    const script = document.createElement("script");
    script.src = GIS_SCRIPT_URL;
    script.async = true;
    script.onload = ready;
    script.onerror = () => {
      script.remove();
      reject(new Error("GIS failed to load"));
    };
    document.head.appendChild(script);
  });
  loading.catch(() => {
    loading = null;
  });
  return loading;
}

/** A One Tap credential with the raw nonce whose hash Google put into it. */
export type OneTapCallback = (credential: string, rawNonce: string) => void;

/**
 * Shows Google's One Tap prompt when a client id is configured. Returns the
 * operation that cancels the prompt; load failures are logged, not thrown.
 */
export function promptOneTap(callback: OneTapCallback): () => void {
  if (!GOOGLE_CLIENT_ID) return () => {};
  let stopped = false;
  let services: GoogleIdentityServices | null = null;
  void (async () => {
    try {
      const loaded = await loadIdentityServices();
      const nonce = await makeNonce();
      if (stopped) return;
      services = loaded;
      loaded.initialize({
        client_id: GOOGLE_CLIENT_ID,
        nonce: nonce.hashed,
        auto_select: false,
        cancel_on_tap_outside: true,
        context: "signin",
        itp_support: true,
        use_fedcm_for_prompt: true,
        callback: (response: { credential?: string }) => {
          if (!stopped && response.credential) callback(response.credential, nonce.raw);
        },
      });
      loaded.prompt();
    } catch (error) {
      console.warn(error instanceof Error ? error.message : error);
    }
  })();
  return () => {
    stopped = true;
    services?.cancel();
  };
}
