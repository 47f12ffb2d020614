import { SIGNED_IN_FUNCTION } from "@/web/ui/frame/entryRedirect";

/** What the public header's sign-in link says when it leads back into the app. */
export const APP_LINK_TEXT = "내 가계부";

/**
 * Runs right after the public header's sign-in link, before the page is painted: for someone
 * signed in, the link leads back into the app (as from the privacy page opened in settings),
 * in the browser and in the desktop application alike.
 */
export const APP_LINK_SCRIPT = `(function(){try{var a=document.currentScript.previousElementSibling;if(a&&(${SIGNED_IN_FUNCTION})()){a.href="/app";a.textContent=${JSON.stringify(APP_LINK_TEXT)}}}catch(e){}})();`;
