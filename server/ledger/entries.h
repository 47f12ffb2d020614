// The entries aggregate: all SQL of the entries table. Writes lock the household first
// (household.h), so the household currency that converts a typed amount, the category an
// entry is put in and the entry read for a change are all as they stand at commit.
#pragma once

#include <boost/json/value.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fx/rates.h"
#include "ledger/household.h"
#include "store/batch_writer.h"
#include "store/database.h"
#include "util/result.h"

namespace bilvaro::ledger::entries {

// A live entry as the ledger holds it.
struct Entry {
  std::string id;
  std::string kind;  // expense, income or saving
  std::string name;
  std::optional<std::string> memo;
  std::int64_t amount = 0;  // in minor units of the household currency
  // As typed: in minor units of `input_currency`.
  std::int64_t input_amount = 0;
  std::string input_currency;
  std::optional<std::string> category_id, owner_id;
  std::string recorded_by;
  std::string day;                  // DayKey
  std::optional<std::string> time;  // HH:MM of its recording; none for a fixed cost's
  std::optional<std::string> fixed_id;
  std::int64_t created_at = 0;  // microseconds since the epoch
};

// The largest typed amount an entry or fixed cost takes, in main units of its currency:
// ten whole digits, as people can type them.
inline constexpr std::int64_t kMaxWholeUnits = 9'999'999'999;
// `v` as typed in `currency`, in minor units: positive and below 10^10 main units.
Result<std::int64_t> typed_amount(const boost::json::value& v, const std::string& currency);

// An amount as sent: the JSON number and the currency it was typed in (the household's, as
// it stands when the write commits, when none was sent).
struct TypedAmount {
  boost::json::value amount;
  std::optional<std::string> currency;
};

// The fields a write sets; each is set when the request holds it.
struct Fields {
  std::optional<std::string> kind, name, date;
  std::optional<store::Value> memo, category, owner;  // nullopt inside: cleared
  std::optional<TypedAmount> amount;
};

// Inside a transaction holding the household's lock (household.h): refuses a category or
// owner that is not the household's, as a validation error.
Status check_references(store::Connection& c, const std::string& household_id,
                        const std::optional<store::Value>& category,
                        const std::optional<store::Value>& owner);

// A typed amount in minor units of the currency it was typed in, and in the household's.
struct Converted {
  std::int64_t input = 0;
  std::string input_currency;
  std::int64_t amount = 0;
};
// Inside a transaction holding the household's lock: `t` read in its currency (the
// household's when none was sent) and converted at the rate of `date`.
Result<Converted> convert(store::Connection& c, const Household& h, const TypedAmount& t,
                          const std::string& date);

struct ListQuery {
  std::optional<std::string> month;
  bool unsorted = false;
  std::optional<std::string> text;  // folded search text
  struct After {
    std::string day;
    std::int64_t created = 0;
    std::string id;
  };
  std::optional<After> after;  // the cursor: entries strictly after this one
  int limit = 200;
};
// Live entries, newest date first; up to limit + 1, so the caller sees if more follow.
Result<std::vector<Entry>> list(store::Database& db, const std::string& household_id,
                                const ListQuery& q);
// The live entry, or not_found.
Result<Entry> get(store::Database& db, const std::string& household_id, const std::string& id);

struct NewEntry {
  Fields fields;  // kind, name, amount and date present
  store::Value client_id;
  std::string recorded_by;
  std::chrono::system_clock::time_point now;
  // The time of day of `now` in `zone`, worked out before the write: the write uses it when
  // the household's zone is still `zone` and works it out again otherwise.
  std::string zone, hhmm;
  // What the entry sets off (its notices), run in the entry's transaction right after it is
  // written, holding the household's lock: written with the entry or not at all.
  std::function<Status(store::Connection&, const Household&)> then;
};
// Records the entry; the entry recorded, or the one this client id recorded before (a
// repeated post is the same entry, also when that entry has been deleted since).
Result<Entry> create(store::BatchWriter& writes, store::Database& db,
                     const std::string& household_id, const NewEntry& e);
// Changes the fields sent, and only those; not_found when the entry is not live.
Status update(store::Database& db, const std::string& household_id, const std::string& id,
              const Fields& f);
// Puts the entries in a category and/or gives them an owner, all or none (not_found when
// one is not a live entry of the household).
Status assign(store::Database& db, const std::string& household_id,
              const std::vector<std::string>& ids, const Fields& f);
// Deletes (keeping the first deletion time) or restores the entries, all or none.
Status set_deleted(store::Database& db, const std::string& household_id,
                   const std::vector<std::string>& ids, bool deleted, std::int64_t now_micros);

// An expense written often: what a preset fills in.
struct Preset {
  std::string name;
  std::int64_t input_amount = 0;  // as typed, in minor units of `input_currency`
  std::string input_currency;
  std::optional<std::string> category_id, owner_id;
};
// Expenses written at least twice since `since` with the same name, typed amount, currency,
// category and owner; up to 8, the most frequent first.
Result<std::vector<Preset>> presets(store::Database& db, const std::string& household_id,
                                    const std::string& since);

// How often expenses of one (folded) name went to one category.
struct Sorted {
  std::string name_folded;
  std::string category_id;
  std::int64_t count = 0;
};
// The household's most recent 2000 sorted expenses, grouped by name and category. Enough to
// know its habits, and a bounded cost however long the ledger grows.
Result<std::vector<Sorted>> sorting_history(store::Database& db, const std::string& household_id);

// A month's entries added up by kind and category, with the household's currency and
// budget read in the same statement. Sums are exact for any number of entries.
// Sums wider than any amount, so no number of entries overflows them.
__extension__ typedef __int128 WideSum;
struct MonthLine {
  std::string kind;
  std::optional<std::string> category_id;
  WideSum sum = 0;
  std::int64_t count = 0;
};
struct MonthSums {
  std::string currency;
  std::optional<std::int64_t> budget;
  std::vector<MonthLine> lines;
};
Result<MonthSums> month(store::Database& db, const std::string& household_id,
                        const std::string& month);

// What the figures of a period read of an entry.
struct Line {
  std::string kind;
  std::int64_t amount = 0;  // in minor units of the household currency
  std::optional<std::string> category_id, owner_id;
  std::string day;  // DayKey
  std::optional<std::string> fixed_id;
};
// Inside a transaction: the live entries dated from `from` to `to` (DayKeys, both included),
// by day.
Result<std::vector<Line>> lines(store::Connection& c, const std::string& household_id,
                                const std::string& from, const std::string& to);
// Inside a transaction: how many live expenses have no category.
Result<std::int64_t> unsorted_count(store::Connection& c, const std::string& household_id);

// Inside a transaction: moves the entries of category `from` to `to` (nullopt: unsorted).
Status recategorise(store::Connection& c, const std::string& household_id, const std::string& from,
                    const store::Value& to);
// Inside a transaction: removes the entries owned by `user_id`.
Status remove_owned(store::Connection& c, const std::string& household_id,
                    const std::string& user_id);

// Inside a transaction holding the household's lock: records an occurrence of a fixed
// cost unless it is recorded already; true when it was recorded now.
struct Occurrence {
  std::string fixed_id;
  std::string day;
  std::string name;
  std::int64_t amount = 0;  // in the household currency
  std::int64_t input_amount = 0;
  std::string input_currency;
  store::Value category, owner;
  std::string recorded_by;
  std::int64_t created_micros = 0;
};
Result<bool> record_occurrence(store::Connection& c, const std::string& household_id,
                               const Occurrence& o);

// Inside a transaction holding the household's lock: recomputes the derived amounts into
// `currency` (a switch of the household currency).
Status reconvert(store::Connection& c, const std::string& household_id, const std::string& currency,
                 const fx::RateTable& rates, const std::string& today);

}  // namespace bilvaro::ledger::entries
