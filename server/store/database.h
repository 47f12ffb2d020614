// One storage interface over SQLite (embedded, the default) and PostgreSQL (libpq).
//
// SQL is written once, in the common dialect of both engines, with `?` placeholders;
// the PostgreSQL side renumbers them to $1, $2, ... Values travel as text or NULL and the
// engines convert them by column type, so callers never build SQL from outside input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace bilvaro::store {

using Value = std::optional<std::string>;  // nullopt is SQL NULL
using Params = std::vector<Value>;

struct Rows {
  std::vector<std::vector<Value>> rows;
  std::int64_t affected = 0;  // rows changed by INSERT, UPDATE or DELETE
  // The result's column names as the SELECT gives them (an expression's by its AS name).
  std::vector<std::string> columns;

  bool empty() const { return rows.empty(); }
  // The position of the column named `name`. Readers look their columns up once per result,
  // so a SELECT whose columns are reordered still fills each field from its own column. A
  // name the SELECT lacks is a fault in the code, not in the data: it ends the process with
  // the name, at the first test that reads it.
  std::size_t column(std::string_view name) const;
  // The value at row r, column c, moved out of the result (for filling records).
  Value take(std::size_t r, std::size_t c) { return std::move(rows[r][c]); }
  std::string take_text(std::size_t r, std::size_t c) { return take(r, c).value_or(""); }
  // Text of row r, column c; "" for NULL.
  const std::string& text(std::size_t r, std::size_t c) const;
  std::int64_t integer(std::size_t r, std::size_t c) const;  // 0 for NULL
  bool is_null(std::size_t r, std::size_t c) const { return !rows[r][c].has_value(); }
};

class Connection {
 public:
  virtual ~Connection() = default;
  // A failed statement's error has the code "constraint_violation" when it broke a
  // constraint, and "retry" when the database gave up on it to end a deadlock or a
  // serialisation conflict (nothing was written; it may simply be run again).
  virtual Result<Rows> query(std::string_view sql, const Params& params) = 0;
  // Runs several statements without parameters (migrations).
  virtual Status exec_script(std::string_view sql) = 0;
  // When the link to the database server is broken (the server restarted), reconnects
  // and returns true; the caller may then repeat what had not started. Always false for
  // an embedded database.
  virtual bool reconnect_if_broken() { return false; }
};

enum class Engine { kSqlite, kPostgres };

// The connection pool as it stands, for metrics.
struct PoolStats {
  std::size_t size = 0;     // connections in the pool
  std::size_t in_use = 0;   // leased to a caller now
  std::size_t waiting = 0;  // callers waiting for a connection now
  std::uint64_t waits = 0;  // leases, since start, that had to wait for a connection
};

class Database {
 public:
  virtual ~Database() = default;
  virtual Engine engine() const = 0;

  // One statement outside any explicit transaction.
  virtual Result<Rows> query(std::string_view sql, const Params& params = {}) = 0;

  // Runs `body` in one transaction on one connection: committed when it returns OK,
  // rolled back otherwise. On SQLite the transaction takes the write lock at once
  // (BEGIN IMMEDIATE) so two writers never deadlock on a lock upgrade.
  virtual Status transaction(const std::function<Status(Connection&)>& body) = 0;

  // True when the database answers a trivial query.
  virtual bool ping() = 0;

  virtual PoolStats pool_stats() { return {}; }
};

// Whether opening a database brings its schema up to date.
enum class Migrations { kApply, kLeavePending };

// `location` is a postgresql:// (or postgres://) URL, or a path to the SQLite file.
// Opens the pool and, unless told to leave them, applies every pending migration.
Result<std::unique_ptr<Database>> open_database(const std::string& location, int pool_size,
                                                Migrations migrations = Migrations::kApply);

Result<std::unique_ptr<Connection>> open_sqlite_connection(const std::string& path);
Result<std::unique_ptr<Connection>> open_postgres_connection(const std::string& url);

// Applies the migrations not yet recorded in schema_migrations, in order, each in its
// own transaction. Safe when several servers start at once on one PostgreSQL.
Status migrate(Database& db);

// Each migration this program knows, in order, and when it was applied (Unix seconds; none
// while it is pending). Reads only: a database nothing has started on has every one pending.
struct MigrationState {
  int version = 0;
  std::optional<std::int64_t> applied_at;
};
Result<std::vector<MigrationState>> migration_status(Database& db);

}  // namespace bilvaro::store
