import { externalUrlOf } from "./externalLinks";

const PAGE = "bilvaro-app://localhost";

function clickOn(markup: string, init: MouseEventInit = {}, cancelled = false) {
  document.body.innerHTML = markup;
  const target = document.querySelector("[data-click]") ?? document.body;
  const event = new MouseEvent("click", { bubbles: true, cancelable: true, button: 0, ...init });
  Object.defineProperty(event, "target", { value: target });
  if (cancelled) event.preventDefault();
  return event;
}

describe("externalUrlOf", () => {
  it.each([
    ["an https link", '<a data-click href="https://example.com/a">x</a>', "https://example.com/a"],
    ["a mailto link", '<a data-click href="mailto:hi@example.com">x</a>', "mailto:hi@example.com"],
    [
      "an element inside the link",
      '<a href="https://example.com/"><span data-click>x</span></a>',
      "https://example.com/",
    ],
    ["an http link", '<a data-click href="http://example.com/">x</a>', null],
    ["a tel link", '<a data-click href="tel:010">x</a>', null],
    ["a link of the page's origin", '<a data-click href="/app/ledger">x</a>', null],
    ["no link", "<p data-click>x</p>", null],
  ])("%s", (_case, markup, expected) => {
    expect(externalUrlOf(clickOn(markup), PAGE, `${PAGE}/app`)).toBe(expected);
  });

  it("lets through clicks with another button or already cancelled", () => {
    const link = '<a data-click href="https://example.com/">x</a>';
    expect(externalUrlOf(clickOn(link, { button: 1 }), PAGE, `${PAGE}/`)).toBeNull();
    expect(externalUrlOf(clickOn(link, {}, true), PAGE, `${PAGE}/`)).toBeNull();
  });

  it("treats https links of the page's own origin as internal", () => {
    const event = clickOn('<a data-click href="https://bilvaro.example/guide">x</a>');
    expect(externalUrlOf(event, "https://bilvaro.example", "https://bilvaro.example/")).toBeNull();
  });
});
