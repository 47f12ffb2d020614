// The window's context menu. An application's window offers editing, not
// WebKit's browser menu (open a link in a new window, download the linked
// file, go back, reload…): cut, copy, paste and select all, as far as they
// apply where the person clicked, in the page's language.
#pragma once

#include <string_view>
#include <vector>

namespace bilvaro {

enum class EditAction { kCut, kCopy, kPaste, kSelectAll };

struct EditMenuItem {
  EditAction action;
  std::string_view label;
};

// The menu for a click on an editable field or elsewhere, on a selection or
// not, for a page whose document language is `page_language` (the value of
// <html lang>). English for "en" and its regional forms; Korean, the app's
// own language, for everything else. Cut and paste only in editable fields;
// cut and copy only on a selection; select all always.
std::vector<EditMenuItem> EditMenu(bool editable, bool selection, std::string_view page_language);

// The script message channel on which pages report their document language.
inline constexpr std::string_view kPageLanguageChannel = "bilvaroPageLanguage";

// Injected into the window's pages at document start: reports <html lang>
// on kPageLanguageChannel now and whenever the page changes it (the app sets
// it when the person switches language).
std::string_view PageLanguageScript();

}  // namespace bilvaro
