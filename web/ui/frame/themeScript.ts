export const THEME_STORAGE_KEY = "bv:theme";

/**
 * Runs in the document head before anything is drawn: a stored "light" or "dark"
 * becomes the document's theme attribute; otherwise the system preference applies
 * (see theme.css). Storage failures leave the default.
 */
export const THEME_SCRIPT = `try{var t=localStorage.getItem("${THEME_STORAGE_KEY}");if(t==="light"||t==="dark")document.documentElement.setAttribute("data-theme",t)}catch(e){}`;
