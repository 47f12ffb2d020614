/*
 * Builds the comma-separated "?" placeholder list of an SQL statement; n = 0 gives an empty
 * string.
 */
#include "ledger/statements.h"

namespace bilvaro::ledger {

std::string placeholders(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += i ? ", ?" : "?";
  return s;
}

}  // namespace bilvaro::ledger
