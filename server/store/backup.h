// Online backup of the SQLite database: a consistent copy taken while servers keep serving
// the same file.
#pragma once

#include <string>

#include "util/result.h"

namespace bilvaro::store {

// Copies the SQLite database at `source` into the new file `target` with SQLite's backup
// API, in one read transaction: the copy holds exactly the transactions committed when it
// began, and writers on the source go on meanwhile (WAL). The copy is a single file (no
// write-ahead log beside it), checked with integrity_check, synced, and given its name only
// when whole (written under a temporary name beside it, then linked), with mode 0600.
// Refuses when `target` exists; never overwrites.
Status backup_sqlite(const std::string& source, const std::string& target);

}  // namespace bilvaro::store
