/*
 * Group commit: write() queues a Pending that lives on the caller's stack, and the first caller to
 * find no commit running takes up to max_batch_ queued entries and commits them in one
 * transaction, each body in its own savepoint. It sets each entry's result under mutex_ and wakes
 * all waiters; each waiter loops until its own result is set.
 */
#include "store/batch_writer.h"

namespace bilvaro::store {

Result<Rows> BatchWriter::write(std::vector<Statement> statements) {
  // Capturing `statements` by reference holds because write(body) returns only after the batch
  // ran; one failure returns early and the savepoint undoes the statements already run.
  Body body = [&](Connection& c) -> Result<Rows> {
    std::optional<Result<Rows>> first;
    for (const auto& st : statements) {
      auto one = c.query(st.sql, st.params);
      if (!one) return one;
      if (!first) first = std::move(one);
    }
    if (!first) return Error::internal("a write without statements");
    return std::move(*first);
  };
  return write(body);
}

Result<Rows> BatchWriter::write(const Body& body) {
  Pending mine{&body, std::nullopt};
  std::unique_lock lock(mutex_);
  queue_.push_back(&mine);
  for (;;) {
    // Checked before leading: an earlier leader may already have committed this write.
    if (mine.result) return std::move(*mine.result);
    if (!committing_) {
      // Lead: take what is queued (our own write among it) and commit it.
      committing_ = true;
      std::deque<Pending*> batch;
      // With more than max_batch_ queued, our entry can stay behind; the loop then leads again or
      // waits.
      while (!queue_.empty() && batch.size() < max_batch_) {
        batch.push_back(queue_.front());
        queue_.pop_front();
      }
      // Unlocked so that other callers can queue the next batch while this one commits.
      lock.unlock();
      commit(batch);
      lock.lock();
      committing_ = false;
      done_.notify_all();
      continue;
    }
    done_.wait(lock);
  }
}

void BatchWriter::commit(std::deque<Pending*> batch) {
  std::vector<std::optional<Result<Rows>>> results(batch.size());
  Status s = db_.transaction([&](Connection& c) -> Status {
    for (std::size_t i = 0; i < batch.size(); ++i) {
      auto sp = c.query("SAVEPOINT batch_write", {});
      if (!sp) return sp.error();
      std::optional<Result<Rows>> r;
      try {
        r = (*batch[i]->body)(c);
      } catch (const std::exception& e) {
        r = Result<Rows>(Error::internal(std::string("batched write failed: ") + e.what()));
      }
      bool good = r->ok();
      auto end =
          c.query(good ? "RELEASE SAVEPOINT batch_write" : "ROLLBACK TO SAVEPOINT batch_write", {});
      if (!end) return end.error();
      // ROLLBACK TO keeps the savepoint open; releasing it stops the next SAVEPOINT from nesting
      // inside it.
      if (!good) (void)c.query("RELEASE SAVEPOINT batch_write", {});
      results[i] = std::move(*r);
    }
    return {};
  });
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    // A failed commit fails every write of the batch: none of them is stored.
    batch[i]->result = s ? std::move(*results[i]) : Result<Rows>(s.error());
  }
}

}  // namespace bilvaro::store
