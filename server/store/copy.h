// Copying a SQLite database into PostgreSQL (moving a data folder to a database server).
//
// Every table of the source's catalog is copied, column by column by name, except
// schema_migrations (each end is migrated to this binary's version when opened), in an order
// in which every foreign key finds the row it refers to. The source is read in one read
// transaction (one snapshot, also while a server writes to it); the target is written in one
// transaction, so a failure leaves it as it was and the copy can simply be run again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/database.h"
#include "util/result.h"

namespace bilvaro::store {

struct CopiedTable {
  std::string name;
  std::int64_t rows = 0;
};

struct CopyReport {
  std::vector<CopiedTable> tables;  // in the order copied
  // The target already held exactly what the source holds (a copy that had succeeded before):
  // nothing was written.
  bool already_copied = false;
};

// Told each table's name and rows as soon as the table is copied.
using CopyProgress = std::function<void(const CopiedTable&)>;

// Copies the SQLite database reached through `source` into `target`. The target must be empty
// (no row in any copied table beyond those a freshly migrated database holds), or hold exactly
// what the source holds; anything else is refused (code "target_not_empty") with a table that
// differs, and nothing is written. After the copy, before it is committed, the rows of every table
// and, per household, the counts of entries, categories, fixed costs, notifications and briefings
// and the sums of the entries' and fixed costs' amounts are compared with the source; a difference
// rolls the copy back and names it.
Result<CopyReport> copy_sqlite(Connection& source, Database& target, const CopyProgress& progress);

}  // namespace bilvaro::store
