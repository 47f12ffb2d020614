#include "store/database.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace bilvaro::store {

const std::string& Rows::text(std::size_t r, std::size_t c) const {
  static const std::string kEmpty;
  const auto& v = rows.at(r).at(c);
  return v ? *v : kEmpty;
}

std::int64_t Rows::integer(std::size_t r, std::size_t c) const {
  const auto& v = rows.at(r).at(c);
  if (!v || v->empty()) return 0;
  try {
    return std::stoll(*v);
  } catch (...) {
    return 0;
  }
}

std::size_t Rows::column(std::string_view name) const {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c] == name) return c;
  }
  std::fprintf(stderr, "bilvaro: a result has no column named %.*s\n",
               static_cast<int>(name.size()), name.data());
  std::abort();
}

namespace {

// A fixed set of connections handed out one caller at a time.
class PooledDatabase : public Database {
 public:
  PooledDatabase(Engine engine, std::vector<std::unique_ptr<Connection>> connections)
      : engine_(engine), connections_(std::move(connections)) {
    for (auto& c : connections_) free_.push_back(c.get());
  }

  Engine engine() const override { return engine_; }

  Result<Rows> query(std::string_view sql, const Params& params) override {
    Lease lease(*this);
    auto r = lease.connection->query(sql, params);
    // A lost link failed before the statement ran; one retry on a fresh link is safe.
    if (!r && lease.connection->reconnect_if_broken()) r = lease.connection->query(sql, params);
    return r;
  }

  Status transaction(const std::function<Status(Connection&)>& body) override {
    // SQLite has one writer at a time. Queueing writers on a mutex here beats
    // SQLite's busy handler, which polls with growing sleeps and so stretches the tail.
    std::unique_lock<std::mutex> writer;
    if (engine_ == Engine::kSqlite) writer = std::unique_lock(write_mutex_);
    Lease lease(*this);
    Connection& c = *lease.connection;
    const char* begin = engine_ == Engine::kSqlite ? "BEGIN IMMEDIATE" : "BEGIN";
    auto begun = c.query(begin, {});
    if (!begun && c.reconnect_if_broken()) begun = c.query(begin, {});
    if (!begun) return begun.error();
    Status status;
    try {
      status = body(c);
    } catch (const std::exception& e) {
      status = Error::internal(std::string("transaction failed: ") + e.what());
    }
    if (!status) {
      (void)c.query("ROLLBACK", {});
      return status;
    }
    auto committed = c.query("COMMIT", {});
    if (!committed) {
      (void)c.query("ROLLBACK", {});
      return committed.error();
    }
    return {};
  }

  bool ping() override {
    auto r = query("SELECT 1", {});
    return r.ok() && !r->empty();
  }

  PoolStats pool_stats() override {
    std::lock_guard lock(mutex_);
    return {connections_.size(), connections_.size() - free_.size(), waiting_.size(), waits_};
  }

 private:
  // First come, first served: a connection freed goes to the caller that has waited longest,
  // so with many more threads than connections no caller waits behind later ones (the tail of
  // every request that reads).
  struct Lease {
    explicit Lease(PooledDatabase& db) : db(db) {
      std::unique_lock lock(db.mutex_);
      if (db.free_.empty() || !db.waiting_.empty()) {
        ++db.waits_;
        std::condition_variable turn;
        db.waiting_.push_back(&turn);
        turn.wait(lock, [&] { return !db.free_.empty() && db.waiting_.front() == &turn; });
        db.waiting_.pop_front();
      }
      connection = db.free_.back();
      db.free_.pop_back();
      // Several connections may have come free at once: the next in line need not wait.
      if (!db.free_.empty() && !db.waiting_.empty()) db.waiting_.front()->notify_one();
    }
    ~Lease() {
      std::lock_guard lock(db.mutex_);
      db.free_.push_back(connection);
      if (!db.waiting_.empty()) db.waiting_.front()->notify_one();
    }
    PooledDatabase& db;
    Connection* connection;
  };

  Engine engine_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<Connection*> free_;
  std::mutex mutex_;
  std::deque<std::condition_variable*> waiting_;  // callers waiting for a connection, in order
  std::uint64_t waits_ = 0;                       // under mutex_
  std::mutex write_mutex_;
};

}  // namespace

Result<std::unique_ptr<Database>> open_database(const std::string& location, int pool_size,
                                                Migrations migrations) {
  bool postgres = location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
  std::vector<std::unique_ptr<Connection>> connections;
  for (int i = 0; i < std::max(1, pool_size); ++i) {
    auto c = postgres ? open_postgres_connection(location) : open_sqlite_connection(location);
    if (!c) return c.error();
    connections.push_back(std::move(*c));
  }
  std::unique_ptr<Database> db = std::make_unique<PooledDatabase>(
      postgres ? Engine::kPostgres : Engine::kSqlite, std::move(connections));
  if (migrations == Migrations::kLeavePending) return db;
  if (auto s = migrate(*db); !s) return s.error();
  return db;
}

}  // namespace bilvaro::store
