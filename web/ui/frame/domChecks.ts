/** True for elements that take typed text: inputs, text areas, selection lists, editable elements. */
export function isTextEntry(element: Element | null | undefined): boolean {
  if (!element) return false;
  const tag = element.tagName;
  if (tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT") return true;
  if ((element as HTMLElement).isContentEditable) return true;
  const editable = element.getAttribute("contenteditable");
  return editable !== null && editable !== "false";
}

/** True when the element lies inside an element marked as a modal dialog. */
export function isInsideModal(element: Element | null | undefined): boolean {
  return Boolean(element?.closest('[aria-modal="true"]'));
}
