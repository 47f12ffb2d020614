// SQLite connections. Settings, applied to every connection:
// - journal_mode=WAL: readers never block the writer.
// - synchronous=FULL: every commit syncs the WAL before it is answered, so an answered
//   write survives a process kill and a power loss (NORMAL would survive only the former).
// - foreign_keys=ON, busy_timeout=5000 ms: writers queue instead of failing at once.
//
// Each connection keeps its most recently used statements prepared (a bounded cache keyed
// by the SQL text): the same few statements run on every request, and compiling one costs
// more than running it. A statement is reset as soon as its rows are read, so a cached
// statement never holds a read snapshot open between queries.
#include <sqlite3.h>

#include <list>
#include <unordered_map>

#include "store/database.h"

namespace bilvaro::store {

namespace {

class SqliteConnection : public Connection {
 public:
  // Statements kept prepared per connection; enough for every fixed statement of a request
  // path, while SQL built from a query's filters cannot grow the cache without bound.
  static constexpr std::size_t kCachedStatements = 128;

  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    for (auto& [sql, cached] : statements_) sqlite3_finalize(cached.stmt);
    sqlite3_close_v2(db_);
  }

  Result<Rows> query(std::string_view sql, const Params& params) override {
    sqlite3_stmt* stmt = prepared(sql);
    if (!stmt) return failure("prepare");
    // Reset before anything else can fail: the next use finds it unbound and at its start.
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{stmt};
    for (std::size_t i = 0; i < params.size(); ++i) {
      int rc = params[i] ? sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i]->data(),
                                             static_cast<int>(params[i]->size()), SQLITE_STATIC)
                         : sqlite3_bind_null(stmt, static_cast<int>(i + 1));
      if (rc != SQLITE_OK) return failure("bind");
    }
    Rows out;
    int columns = sqlite3_column_count(stmt);
    out.columns.reserve(columns);
    for (int c = 0; c < columns; ++c) out.columns.emplace_back(sqlite3_column_name(stmt, c));
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return failure("step");
      std::vector<Value> row;
      row.reserve(columns);
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          row.emplace_back(std::nullopt);
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.emplace_back(std::string(text, sqlite3_column_bytes(stmt, c)));
        }
      }
      out.rows.push_back(std::move(row));
    }
    out.affected = sqlite3_changes(db_);
    return out;
  }

  Status exec_script(std::string_view sql) override {
    std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string m = message ? message : "unknown";
      sqlite3_free(message);
      return Error::internal("sqlite: " + m);
    }
    return {};
  }

 private:
  struct Cached {
    sqlite3_stmt* stmt;
    std::list<std::string>::iterator age;  // position in `ages_`, most recent first
  };

  // The prepared statement for `sql`, from the cache or compiled now; null on failure.
  sqlite3_stmt* prepared(std::string_view sql) {
    std::string key(sql);
    if (auto it = statements_.find(key); it != statements_.end()) {
      ages_.splice(ages_.begin(), ages_, it->second.age);
      return it->second.stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return nullptr;
    }
    if (!stmt) return nullptr;  // only blanks or a comment: nothing to run
    if (statements_.size() >= kCachedStatements) {
      auto oldest = statements_.find(ages_.back());
      sqlite3_finalize(oldest->second.stmt);
      statements_.erase(oldest);
      ages_.pop_back();
    }
    ages_.push_front(key);
    statements_.emplace(std::move(key), Cached{stmt, ages_.begin()});
    return stmt;
  }

  Error failure(const char* step) {
    int code = sqlite3_extended_errcode(db_);
    Error e = Error::internal(std::string("sqlite ") + step + ": " + sqlite3_errmsg(db_));
    if ((code & 0xff) == SQLITE_CONSTRAINT) e.code = "constraint_violation";
    return e;
  }

  sqlite3* db_;
  std::unordered_map<std::string, Cached> statements_;
  std::list<std::string> ages_;
};

}  // namespace

Result<std::unique_ptr<Connection>> open_sqlite_connection(const std::string& path) {
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    return Error::internal("cannot open " + path + ": " + message);
  }
  auto connection = std::make_unique<SqliteConnection>(db);
  sqlite3_busy_timeout(db, 5000);
  auto s = connection->exec_script(
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  if (!s) return s.error();
  return std::unique_ptr<Connection>(std::move(connection));
}

}  // namespace bilvaro::store
