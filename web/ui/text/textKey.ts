/**
 * Marks a Korean text stored in a table to be translated later with `t`. It
 * returns the text unchanged; the marker lets the dictionary check find the key.
 */
export function textKey<K extends string>(key: K): K {
  return key;
}
