/**
 * A script function: true inside the desktop application, or when local storage holds a
 * stored session of the authentication client ("sb-…-auth-token"). Storage failures throw;
 * the scripts that call it ignore them.
 */
export const SIGNED_IN_FUNCTION = `function(){if(window.isDesktopHost===true)return true;for(var i=0;i<localStorage.length;i++){var k=localStorage.key(i);if(k&&/^sb-.+-auth-token$/.test(k)&&localStorage.getItem(k))return true}return false}`;

/**
 * Runs at the top of the public start page before it is interactive: for someone signed in
 * (see above) the page is replaced by "/app".
 */
export const ENTRY_REDIRECT_SCRIPT = `(function(){try{if((${SIGNED_IN_FUNCTION})())location.replace("/app")}catch(e){}})();`;
