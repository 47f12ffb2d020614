/**
 * What a calculator shows for the values its fields hold: the figures, the
 * first part of the two-part bar (of 100) and the note. The page renders it
 * once at build time and the page's own script again after every change, so
 * both come from the same function.
 */
export type Figure = { label: string; amount: number; main?: boolean };

export type CalculatorView = { figures: readonly Figure[]; first: number; note: string };

/** A calculator's fields by name, as typed; "mode" is the chosen radio button's value. */
export type FieldValues = Readonly<Record<string, string>>;

/** A bar part's grow factor: its share of 100, never below a sliver of 1 so neither part vanishes. */
export const barShare = (share: number) => Math.max(share, 1);
