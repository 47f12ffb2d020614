import { GOOGLE_CLIENT_ID } from "../../buildSettings";
import { googleAuthorizeUrl } from "./authorizeUrl";
import { type GoogleMode, savePendingGoogle } from "./pending";
import { makeNonce, randomHex } from "./random";

export const POPUP_NAME = "bv-google";
const POPUP_WIDTH = 480;
const POPUP_HEIGHT = 640;

interface WindowFrame {
  screenX: number;
  screenY: number;
  outerWidth: number;
  outerHeight: number;
}

/** Pop-up features: 480 × 640, centred on the current window, never above or left of the screen. */
export function popupFeatures(frame: WindowFrame): string {
  const left = Math.max(0, Math.round(frame.screenX + (frame.outerWidth - POPUP_WIDTH) / 2));
  const top = Math.max(0, Math.round(frame.screenY + (frame.outerHeight - POPUP_HEIGHT) / 2));
  return `popup=yes,width=${POPUP_WIDTH},height=${POPUP_HEIGHT},left=${left},top=${top}`;
}

export interface WebGoogleStart {
  state: string;
  mode: GoogleMode;
}

/**
 * Starts Google sign-in in a browser: in a pop-up when one opens, else by
 * sending this page to Google. The pop-up is opened first, synchronously, while
 * the click still counts as a user gesture. Answers come back to
 * "/auth/google" on this origin.
 */
export async function startWebGoogleSignIn(): Promise<WebGoogleStart> {
  if (!GOOGLE_CLIENT_ID) throw new Error("Google sign-in is not configured");
  let popup: Window | null = null;
  try {
    popup = window.open("", POPUP_NAME, popupFeatures(window));
  } catch {
    popup = null;
  }
  try {
    const state = randomHex(16);
    const nonce = await makeNonce();
    const mode: GoogleMode = popup ? "popup" : "redirect";
    savePendingGoogle(state, nonce.raw, mode);
    const url = googleAuthorizeUrl(`${window.location.origin}/auth/google`, state, nonce.hashed);
    if (popup) popup.location.href = url;
    else window.location.assign(url);
    return { state, mode };
  } catch (error) {
    popup?.close();
    throw error;
  }
}
