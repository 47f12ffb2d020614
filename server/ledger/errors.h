// The domain errors the ledger owners report most: a refusal of what was sent and a thing
// that is not there (for this household). The answering layer turns them into its answers.
#pragma once

#include <string>
#include <utility>

#include "util/result.h"

namespace bilvaro::ledger {

// A refusal of what was sent, answered as the API's validation error.
inline Error invalid(std::string sentence) {
  return {Fault::invalid, "VALIDATION_FAILED", std::move(sentence)};
}
inline Error not_found(std::string what) {
  return {Fault::not_found, "NOT_FOUND", std::move(what)};
}

}  // namespace bilvaro::ledger
