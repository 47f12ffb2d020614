import { FILLED_ICONS, OUTLINE_ICONS } from "./iconPaths";

/*
 * The icon names are data: categories and briefing actions store an icon by
 * name, the data layer checks names it receives here, and the icon view draws
 * them. A name is valid exactly when the icon set draws it.
 */

export type OutlineIconName = keyof typeof OUTLINE_ICONS;
export type FilledIconName = keyof typeof FILLED_ICONS;
export type IconName = OutlineIconName | FilledIconName;

// Own names only: "toString" or "__proto__" must not pass through the prototype.
const ICON_NAMES: ReadonlySet<string> = new Set([
  ...Object.keys(OUTLINE_ICONS),
  ...Object.keys(FILLED_ICONS),
]);

/** True only for a name of the icon set; accepts any value, as stored data may hold anything. */
export function isIconName(name: unknown): name is IconName {
  return typeof name === "string" && ICON_NAMES.has(name);
}
