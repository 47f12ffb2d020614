/*
 * Takes and hands over job leases with single UPDATE statements, timing them in whole seconds by
 * the database's clock. Neither function inserts, so a lease row must already exist; without one,
 * take() returns false.
 */
#include "ledger/leases.h"

namespace bilvaro::ledger::leases {

Result<bool> take(store::Database& db, const std::string& name, const std::string& holder,
                  long seconds) {
  const char* db_now = db.engine() == store::Engine::kSqlite
                           ? "CAST(strftime('%s', 'now') AS INTEGER)"
                           : "CAST(EXTRACT(EPOCH FROM clock_timestamp()) AS BIGINT)";
  // Matches when the caller already holds the lease or it has lapsed, so renewal and takeover are
  // one statement, and the affected row count reports success.
  auto lease = db.query(std::string("UPDATE job_leases SET holder = ?, expires_at = ") + db_now +
                            " + " + std::to_string(seconds) +
                            " WHERE name = ? AND (holder = ? OR expires_at < " + db_now + ")",
                        {holder, name, holder});
  if (!lease) return lease.error();
  return lease->affected > 0;
}

void release(store::Database& db, const std::string& name, const std::string& holder) {
  (void)db.query("UPDATE job_leases SET expires_at = 0 WHERE name = ? AND holder = ?",
                 {name, holder});
}

}  // namespace bilvaro::ledger::leases
