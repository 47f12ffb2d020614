// The names of the default categories in the reader's language. Every household starts with
// Korean category names; a reader in English sees the default ones in English, and a reader in
// Korean sees a default name that was typed in English in Korean, as the interface shows them.
// Names a household typed itself pass unchanged.
#pragma once

#include <string>
#include <string_view>

namespace bilvaro::ledger {

// `name` as shown to a reader in `locale` ("ko" or "en"): a default category name (blanks
// around it ignored) in that language, any other name as it is.
std::string category_label(std::string_view name, std::string_view locale);

}  // namespace bilvaro::ledger
