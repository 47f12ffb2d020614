import type { Locale } from "./localeStore";

/** Title pieces are joined by a middle dot ("카테고리 · 예산") or a dash before the brand ("로그인 – 콩지 가계부"). */
const PIECE_SEPARATORS = / · | – /;

type Translate = (key: string, locale: Locale) => string;

/**
 * Keeps the document title in the current language. Pages set Korean titles; a
 * title whose whole text has no translation is translated piece by piece at
 * " · " and " – ", keeping each separator. Call `sync` after every change in the document head and every switch.
 */
export function createTitleTranslator(translate: Translate) {
  let baseTitle = "";
  let appliedTitle = "";

  return function sync(doc: Pick<Document, "title">, locale: Locale): void {
    // A title we did not write ourselves means the page set a new one.
    if (doc.title !== appliedTitle) baseTitle = doc.title;
    const whole = translate(baseTitle, locale);
    appliedTitle =
      whole !== baseTitle ? whole : translatePieces(baseTitle, (piece) => translate(piece, locale));
    if (doc.title !== appliedTitle) doc.title = appliedTitle;
  };
}

function translatePieces(title: string, translate: (piece: string) => string): string {
  let out = "";
  let rest = title;
  for (let match = PIECE_SEPARATORS.exec(rest); match; match = PIECE_SEPARATORS.exec(rest)) {
    out += translate(rest.slice(0, match.index)) + match[0];
    rest = rest.slice(match.index + match[0].length);
  }
  return out + translate(rest);
}
