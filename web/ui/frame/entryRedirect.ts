/**
 * Runs at the top of the public start page before it is interactive: inside the
 * desktop application, or when local storage holds a stored session of the
 * authentication client ("sb-…-auth-token"), the page is replaced by "/app".
 * Storage failures are ignored.
 */
export const ENTRY_REDIRECT_SCRIPT = `(function(){try{if(window.isDesktopHost===true){location.replace("/app");return}for(var i=0;i<localStorage.length;i++){var k=localStorage.key(i);if(k&&/^sb-.+-auth-token$/.test(k)&&localStorage.getItem(k)){location.replace("/app");return}}}catch(e){}})();`;
