// Notices and briefings: all SQL of the notifications, briefings and briefing_actions
// tables. Each is read by its account (a briefing without an account by both members).
//
// Their texts are written in both interface languages, Korean in the plain columns and
// English beside them (`title_en`, `paragraphs_en`, ...), and each read gives the reader's
// current language, so a change of language shows every notice and briefing in it. Rows
// written before the English columns existed have none and read as they were written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fx/rates.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger::notices {

struct After {
  std::int64_t created = 0;
  std::string id;
};
// A notice as its reader reads it, in the reader's language.
struct Notice {
  std::string id, kind, title;
  std::optional<std::string> sub;
  std::int64_t created_at = 0;  // microseconds since the epoch
  std::optional<std::int64_t> read_at;
  std::optional<std::string> target_screen;  // the screen it leads to
};
// The account's notices, newest first, up to limit + 1.
Result<std::vector<Notice>> list(store::Database& db, const std::string& household_id,
                                 const std::string& user_id, const std::optional<After>& after,
                                 int limit);
// Marks the listed notices read (all of the account's when `ids` is empty); not_found,
// changing nothing, when one is not the account's.
Status mark_read(store::Database& db, const std::string& household_id, const std::string& user_id,
                 const std::vector<std::string>& ids, std::int64_t now_micros);

// The ids of the briefings the account reads, the latest period first, then the newest
// written (at most 100).
Result<std::vector<std::string>> briefing_ids(store::Database& db, const std::string& household_id,
                                              const std::string& user_id);
// A briefing's action as its reader reads it.
struct Action {
  std::string id, icon, text, cta;
  bool primary = false;
  std::string kind;
  std::optional<std::string> payload;  // JSON text
  bool done = false;
};
// A briefing with its actions in order, in the reader's language.
struct Briefing {
  std::string id, kind, label;
  std::int64_t written_at = 0;  // microseconds since the epoch
  // JSON text: an array of paragraphs whose runs with `money` hold amounts in minor units.
  std::string paragraphs;
  std::optional<bool> helpful;  // as the reader rated it
  std::vector<Action> actions;
};
// not_found when the account does not read this briefing.
Result<Briefing> briefing(store::Database& db, const std::string& household_id,
                          const std::string& user_id, const std::string& id);
Status rate_briefing(store::Database& db, const std::string& household_id, const std::string& id,
                     const store::Value& helpful);
// not_found when the briefing has no such action.
Status mark_action_done(store::Database& db, const std::string& household_id,
                        const std::string& briefing_id, const std::string& action_id);

// The texts of a notice in one language; an empty `sub` is none.
struct NoticeText {
  std::string title, sub;
};
// A notice for one member, in Korean and English. A notice with a `key` is written at most
// once for its reader, also by several servers at once (a unique index holds the key).
struct NewNotice {
  std::string user_id, kind;
  NoticeText ko, en;
  std::optional<std::string> screen, key;
  std::optional<std::string> batch_from;  // the writer whose entries this notice gathers
};
// Inside a transaction: writes the notice; false when its key was written before.
Result<bool> add(store::Connection& c, const std::string& household_id, const NewNotice& n,
                 std::int64_t now_micros);
// Inside a transaction: true when the member has a notice with one of the keys.
Result<bool> has_key(store::Connection& c, const std::string& household_id,
                     const std::string& user_id, const std::vector<std::string>& keys);
// Inside a transaction: true when the member has an unread notice of this kind.
Result<bool> has_unread(store::Connection& c, const std::string& household_id,
                        const std::string& user_id, const std::string& kind);

// The unread notice that gathers `from`'s entries for `user_id`, updated at or after
// `since_micros`: its id and how many entries it counts.
struct Batch {
  std::string id;
  int count = 0;
};
Result<std::optional<Batch>> open_batch(store::Connection& c, const std::string& household_id,
                                        const std::string& user_id, const std::string& from,
                                        std::int64_t since_micros);
// Inside a transaction holding the household's lock: the batch now counts `count` entries,
// with these texts, and moves to the top of the list.
Status grow_batch(store::Connection& c, const std::string& household_id, const std::string& id,
                  int count, const NoticeText& ko, const NoticeText& en, std::int64_t now_micros);

// The texts of a briefing action in one language. For an action whose text carries an
// amount, `text_template` is the text with "{amount}" where the amount goes.
struct ActionText {
  std::string text, cta;
  std::optional<std::string> text_template;
};
struct NewAction {
  std::string id, icon, kind;
  ActionText ko, en;
  bool primary = false;
  std::optional<std::string> payload;  // JSON text
  // For an action whose payload and text carry an amount: the amount in minor units of the
  // briefing's figures currency.
  std::optional<std::int64_t> amount_input;
};
// The texts of a briefing in one language; `paragraphs` is JSON text whose runs with `money`
// hold amounts in minor units.
struct BriefingText {
  std::string label, paragraphs;
};
struct NewBriefing {
  std::string user_id, kind, period_start;
  BriefingText ko, en;
  std::string figures_currency, rate_day;
  std::vector<NewAction> actions;
};
// Inside a transaction: writes the briefing with its actions unless the reader has one of
// this kind and period; its id when written now.
Result<std::optional<std::string>> add_briefing(store::Connection& c,
                                                const std::string& household_id,
                                                const NewBriefing& b, std::int64_t now_micros);
// Inside a transaction: how many briefings of this kind and period the household has.
Result<std::int64_t> briefings_of_period(store::Connection& c, const std::string& household_id,
                                         const std::string& kind, const std::string& period_start);

// Inside a transaction holding the household's lock: writes the amounts of the household's
// briefings (paragraph figures, budget actions' payloads and texts) in `currency`, each
// from the amount it was written with, at the rate of the briefing's period.
Status reconvert(store::Connection& c, const std::string& household_id, const std::string& currency,
                 const fx::RateTable& rates);

// An action's text from its template: "{amount}" replaced by `amount`.
std::string with_amount(std::string text_template, const std::string& amount);

// Inside a transaction: removes the account's notices and briefings in the household.
Status remove_for(store::Connection& c, const std::string& household_id,
                  const std::string& user_id);

}  // namespace bilvaro::ledger::notices
