/** The query parameter that opens quick add on arrival ("/app?add", the installed app's shortcut). */
export const QUICK_ADD_PARAMETER = "add";
