#include "ledger/notices.h"

#include "ledger/common.h"

namespace bilvaro::ledger::notices {

Result<store::Rows> list(store::Database& db, const std::string& hid, const std::string& uid,
                         const std::optional<After>& after, int limit) {
  std::string where = " WHERE household_id = ? AND user_id = ?";
  store::Params params{hid, uid};
  if (after) {
    std::string created = std::to_string(after->created);
    where += " AND (created_at < ? OR (created_at = ? AND id < ?))";
    params.insert(params.end(), {created, created, after->id});
  }
  return db.query(
      "SELECT id, kind, title, sub, created_at, read_at, target_screen FROM notifications" + where +
          " ORDER BY created_at DESC, id DESC LIMIT " + std::to_string(limit + 1),
      params);
}

Status mark_read(store::Database& db, const std::string& hid, const std::string& uid,
                 const std::vector<std::string>& ids, std::int64_t now_micros) {
  return db.transaction([&](store::Connection& c) -> Status {
    store::Params params{std::to_string(now_micros), hid, uid};
    std::string sql =
        "UPDATE notifications SET read_at = ? WHERE household_id = ? AND user_id = ? AND "
        "read_at IS NULL";
    if (!ids.empty()) {
      store::Params check{hid, uid};
      check.insert(check.end(), ids.begin(), ids.end());
      auto found = c.query(
          "SELECT COUNT(*) FROM notifications WHERE household_id = ? AND user_id = ? AND id IN (" +
              placeholders(ids.size()) + ")",
          check);
      if (!found) return found.error();
      if (found->integer(0, 0) != static_cast<std::int64_t>(ids.size())) {
        return not_found("No such notification");
      }
      sql += " AND id IN (" + placeholders(ids.size()) + ")";
      params.insert(params.end(), ids.begin(), ids.end());
    }
    return status_of(c.query(sql, params));
  });
}

Result<store::Rows> briefing_ids(store::Database& db, const std::string& hid,
                                 const std::string& uid) {
  return db.query(
      "SELECT id FROM briefings WHERE household_id = ? AND (user_id IS NULL OR user_id = ?) "
      "ORDER BY written_at DESC, id DESC LIMIT 100",
      {hid, uid});
}

Result<Briefing> briefing(store::Database& db, const std::string& hid, const std::string& uid,
                          const std::string& id) {
  auto rows = db.query(
      "SELECT id, kind, label, written_at, paragraphs, helpful FROM briefings "
      "WHERE household_id = ? AND id = ? AND (user_id IS NULL OR user_id = ?)",
      {hid, id, uid});
  if (!rows) return rows.error();
  if (rows->empty()) return not_found("No such briefing");
  auto actions = db.query(
      "SELECT id, icon, text, cta, is_primary, kind, payload, done FROM briefing_actions "
      "WHERE household_id = ? AND briefing_id = ? ORDER BY position",
      {hid, id});
  if (!actions) return actions.error();
  return Briefing{std::move(*rows), std::move(*actions)};
}

Status rate_briefing(store::Database& db, const std::string& hid, const std::string& id,
                     const store::Value& helpful) {
  return status_of(db.query("UPDATE briefings SET helpful = ? WHERE household_id = ? AND id = ?",
                            {helpful, hid, id}));
}

Status mark_action_done(store::Database& db, const std::string& hid, const std::string& briefing_id,
                        const std::string& action_id) {
  auto r = db.query(
      "UPDATE briefing_actions SET done = 1 WHERE household_id = ? AND briefing_id = ? AND id = ?",
      {hid, briefing_id, action_id});
  if (!r) return r.error();
  if (r->affected == 0) return not_found("No such briefing action");
  return {};
}

Status remove_for(store::Connection& c, const std::string& hid, const std::string& uid) {
  for (const char* sql : {"DELETE FROM notifications WHERE household_id = ? AND user_id = ?",
                          "DELETE FROM briefings WHERE household_id = ? AND user_id = ?"}) {
    if (auto s = status_of(c.query(sql, {hid, uid})); !s) return s;
  }
  return {};
}

}  // namespace bilvaro::ledger::notices
