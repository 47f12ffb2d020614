// Small helpers for the owners that write statements: shared by the ledger and the account
// owner, so both build partial UPDATEs the same way.
#pragma once

#include <string>
#include <utility>

#include "store/database.h"
#include "util/result.h"

namespace bilvaro::store {

// Status of a statement's result.
template <typename T>
Status status_of(const Result<T>& r) {
  return r ? Status() : Status(r.error());
}

// The "a = ?, b = ?" list of an UPDATE that writes only the columns given. Column names come
// from the caller's code, never from a request.
struct SetList {
  std::string sql;
  Params params;
  void add(const std::string& column, Value v) {
    sql += sql.empty() ? "" : ", ";
    sql += column + " = ?";
    params.push_back(std::move(v));
  }
  bool empty() const { return sql.empty(); }
};

}  // namespace bilvaro::store
