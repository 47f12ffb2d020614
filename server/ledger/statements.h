// Pieces of SQL statements the ledger owners build: placeholder lists and partial UPDATEs.
#pragma once

#include <cstddef>
#include <string>

#include "store/statement.h"

namespace bilvaro::ledger {

// "?, ?, ?" for n placeholders.
std::string placeholders(std::size_t n);

using store::SetList;
using store::status_of;

}  // namespace bilvaro::ledger
