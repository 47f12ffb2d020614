import type { Locale } from "./localeStore";

const PIECE_SEPARATOR = " · ";

type Translate = (key: string, locale: Locale) => string;

/**
 * Keeps the document title in the current language. Pages set Korean titles; a
 * title whose whole text has no translation is translated piece by piece at
 * " · ". Call `sync` after every change in the document head and every switch.
 */
export function createTitleTranslator(translate: Translate) {
  let baseTitle = "";
  let appliedTitle = "";

  return function sync(doc: Pick<Document, "title">, locale: Locale): void {
    // A title we did not write ourselves means the page set a new one.
    if (doc.title !== appliedTitle) baseTitle = doc.title;
    const whole = translate(baseTitle, locale);
    appliedTitle =
      whole !== baseTitle
        ? whole
        : baseTitle
            .split(PIECE_SEPARATOR)
            .map((piece) => translate(piece, locale))
            .join(PIECE_SEPARATOR);
    if (doc.title !== appliedTitle) doc.title = appliedTitle;
  };
}
