// Notices and briefings: all SQL of the notifications, briefings and briefing_actions
// tables. Each is read by its account (a briefing without an account by both members).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger::notices {

struct After {
  std::int64_t created = 0;
  std::string id;
};
// id, kind, title, sub, created_at, read_at, target_screen; newest first, up to limit + 1.
Result<store::Rows> list(store::Database& db, const std::string& household_id,
                         const std::string& user_id, const std::optional<After>& after, int limit);
// Marks the listed notices read (all of the account's when `ids` is empty); 404, changing
// nothing, when one is not the account's.
Status mark_read(store::Database& db, const std::string& household_id, const std::string& user_id,
                 const std::vector<std::string>& ids, std::int64_t now_micros);

// The ids of the briefings the account reads, newest first (at most 100).
Result<store::Rows> briefing_ids(store::Database& db, const std::string& household_id,
                                 const std::string& user_id);
struct Briefing {
  store::Rows briefing;  // id, kind, label, written_at, paragraphs, helpful
  store::Rows actions;   // id, icon, text, cta, is_primary, kind, payload, done; in order
};
// 404 when the account does not read this briefing.
Result<Briefing> briefing(store::Database& db, const std::string& household_id,
                          const std::string& user_id, const std::string& id);
Status rate_briefing(store::Database& db, const std::string& household_id, const std::string& id,
                     const store::Value& helpful);
// 404 when the briefing has no such action.
Status mark_action_done(store::Database& db, const std::string& household_id,
                        const std::string& briefing_id, const std::string& action_id);

// Inside a transaction: removes the account's notices and briefings in the household.
Status remove_for(store::Connection& c, const std::string& household_id,
                  const std::string& user_id);

}  // namespace bilvaro::ledger::notices
