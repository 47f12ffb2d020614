import { barShare, type CalculatorView, type FieldValues } from "./calculatorView";
import { formatPercentInput, formatWon, formatWonInput } from "./wonInput";

const FORMATS: Readonly<Record<string, (typed: string) => string>> = {
  won: formatWonInput,
  percent: formatPercentInput,
};

/** Every field's value by name: inputs marked `data-field`, and the checked radio button of each group. */
function fieldValues(form: HTMLFormElement): FieldValues {
  const values: Record<string, string> = {};
  for (const field of form.querySelectorAll<HTMLInputElement>("input[data-field]")) {
    values[field.dataset.field as string] = field.value;
  }
  for (const radio of form.querySelectorAll<HTMLInputElement>("input[type=radio]:checked")) {
    values[radio.name] = radio.value;
  }
  return values;
}

/** Writes a result into the markup CalculatorResult rendered. */
function showView(root: HTMLElement, view: CalculatorView): void {
  for (const [index, figure] of view.figures.entries()) {
    const box = root.querySelector(`[data-figure="${index}"]`);
    const label = box?.querySelector("[data-figure-label]");
    const amount = box?.querySelector("[data-amount]");
    if (label && label.textContent !== figure.label) label.textContent = figure.label;
    const shown = formatWon(figure.amount);
    if (amount && amount.textContent !== shown) amount.textContent = shown;
  }
  const shares = { first: view.first, second: 100 - view.first };
  for (const part of root.querySelectorAll<HTMLElement>("[data-bar-part]")) {
    part.style.flexGrow = String(barShare(shares[part.dataset.barPart as keyof typeof shares]));
  }
  const note = root.querySelector("[data-note]");
  if (note && note.textContent !== view.note) note.textContent = view.note;
}

/**
 * Runs a calculator rendered at build time: amount fields are tidied as they
 * are typed in (by their `data-format`), a field box marked `data-field-box="custom"`
 * shows only while the mode "custom" is chosen, and the result is recomputed by
 * `compute` after every change. Whatever the visitor typed before the script
 * ran is kept and counted. Marks the root `data-ready` once it runs.
 */
export function startCalculator(
  root: HTMLElement,
  compute: (values: FieldValues) => CalculatorView,
) {
  const form = root.querySelector("form");
  if (!form) return;
  const refresh = () => {
    const values = fieldValues(form);
    const custom = form.querySelector<HTMLElement>('[data-field-box="custom"]');
    if (custom) custom.hidden = values.mode !== "custom";
    showView(root, compute(values));
  };
  const tidy = (field: HTMLInputElement) => {
    const format = FORMATS[field.dataset.format ?? ""];
    const tidied = format ? format(field.value) : field.value;
    if (tidied !== field.value) field.value = tidied;
  };

  form.addEventListener("submit", (event) => event.preventDefault());
  form.addEventListener("input", (event) => {
    if (event.target instanceof HTMLInputElement) tidy(event.target);
    refresh();
  });
  // A radio button or a date picker may report only a change.
  form.addEventListener("change", refresh);
  for (const field of form.querySelectorAll<HTMLInputElement>("input[data-format]")) tidy(field);
  refresh();
  root.dataset.ready = "true";
}
