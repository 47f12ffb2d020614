/*
 * Builds the context menu's items from where the click landed and the page's language. The
 * injected script reports that language over the message channel, so the host can pass it back in
 * here.
 */
#include "host/core/edit_menu.h"

namespace bilvaro {
namespace {

struct Labels {
  std::string_view cut, copy, paste, select_all;
};

constexpr Labels kKorean{"잘라내기", "복사", "붙여넣기", "모두 선택"};
constexpr Labels kEnglish{"Cut", "Copy", "Paste", "Select All"};

bool IsEnglish(std::string_view language) {
  if (language.size() < 2) return false;
  // OR with 0x20 lower-cases ASCII letters, so "EN-GB" and "en" both count as English, while "eng"
  // and "es" do not.
  const char a = static_cast<char>(language[0] | 0x20);
  const char b = static_cast<char>(language[1] | 0x20);
  return a == 'e' && b == 'n' && (language.size() == 2 || language[2] == '-');
}

constexpr std::string_view kPageLanguageScript = R"js((() => {
  const handler = window.webkit && window.webkit.messageHandlers &&
    window.webkit.messageHandlers.bilvaroPageLanguage;
  const root = document.documentElement;
  if (!handler || !root) return;
  let sent = null;
  const report = () => {
    const language = root.getAttribute("lang") || "";
    if (language === sent) return;
    sent = language;
    handler.postMessage(language);
  };
  report();
  new MutationObserver(report).observe(root, { attributes: true, attributeFilter: ["lang"] });
})();
)js";

}  // namespace

std::vector<EditMenuItem> EditMenu(bool editable, bool selection, std::string_view page_language) {
  // Any other tag falls back to Korean, including the empty one reported for a page without lang.
  const Labels& labels = IsEnglish(page_language) ? kEnglish : kKorean;
  std::vector<EditMenuItem> items;
  if (editable && selection) items.push_back({EditAction::kCut, labels.cut});
  if (selection) items.push_back({EditAction::kCopy, labels.copy});
  if (editable) items.push_back({EditAction::kPaste, labels.paste});
  // Select All is added unconditionally, so a click outside any field with no selection still gets
  // a one-item menu.
  items.push_back({EditAction::kSelectAll, labels.select_all});
  return items;
}

std::string_view PageLanguageScript() { return kPageLanguageScript; }

}  // namespace bilvaro
