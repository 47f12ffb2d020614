// Group commit. Writes submitted from many threads at about the same time share one
// transaction, and so one sync of the log, instead of paying a sync each. A write's caller
// is answered only after the transaction holding it has committed, so an answered write is
// as durable as one committed alone. Each write runs in its own savepoint: one that fails
// (a constraint, say) is rolled back alone and its error goes to its caller alone.
//
// Thread-safe. The first caller to find no batch in progress commits the batch (its own
// write and whatever queued up meanwhile); the others wait for its result.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "store/database.h"

namespace bilvaro::store {

class BatchWriter {
 public:
  explicit BatchWriter(Database& db, std::size_t max_batch = 64) : db_(db), max_batch_(max_batch) {}

  struct Statement {
    std::string sql;
    Params params;
  };
  // Runs the statements, all or none, in the next batch; returns once that batch committed
  // or failed. The result is the first statement's, or the first failure.
  Result<Rows> write(std::vector<Statement> statements);
  Result<Rows> write(std::string sql, Params params) {
    return write(std::vector<Statement>{{std::move(sql), std::move(params)}});
  }
  // Runs `body` in the next batch, on the batch's connection inside its own savepoint;
  // a failure it returns rolls back what it wrote alone.
  using Body = std::function<Result<Rows>(Connection&)>;
  Result<Rows> write(const Body& body);

 private:
  struct Pending {
    const Body* body;
    std::optional<Result<Rows>> result;
  };
  void commit(std::deque<Pending*> batch);

  Database& db_;
  std::size_t max_batch_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::deque<Pending*> queue_;
  bool committing_ = false;
};

}  // namespace bilvaro::store
