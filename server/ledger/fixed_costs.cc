/*
 * Keeps the fixed_costs table of the ledger: it reads a household's costs, creates, changes and
 * deletes them, and records the due occurrences of automatic costs as entries. Each write that
 * converts money or needs "today" first calls lock, which returns the household row, so the
 * currency and time zone it uses are read in the same transaction. Automatic recording takes two
 * steps: due scans every household without a lock and names candidates, then record_due checks
 * each one again under the lock, records the missing occurrences and moves recorded_through
 * forward. A currency switch reaches these rows through reconvert, which recomputes amount from
 * the typed amount and currency.
 */
#include "ledger/fixed_costs.h"

#include "fx/money.h"
#include "ledger/errors.h"
#include "ledger/household.h"
#include "ledger/reconversion.h"
#include "ledger/statements.h"
#include "util/crypto.h"
#include "util/iso_time.h"

namespace bilvaro::ledger::fixed_costs {

namespace {

// The column list that every read of a cost selects, so costs_of can find each of these names; due
// appends household_id and timezone to it.
constexpr const char* kColumns =
    "id, name, amount, input_amount, input_currency, frequency, day, anchor, recorded_through, "
    "owner_id, category_id, auto_record";

// The costs of a SELECT of kColumns, their texts moved out of `rows`.
std::vector<FixedCost> costs_of(store::Rows& rows) {
  // Column positions are looked up by name once, before the row loop, so a SELECT may list them in
  // any order and may carry extra columns.
  const std::size_t id = rows.column("id"), name = rows.column("name"),
                    amount = rows.column("amount"), input_amount = rows.column("input_amount"),
                    input_currency = rows.column("input_currency"),
                    frequency = rows.column("frequency"), day = rows.column("day"),
                    anchor = rows.column("anchor"), recorded = rows.column("recorded_through"),
                    owner = rows.column("owner_id"), category = rows.column("category_id"),
                    automatic = rows.column("auto_record");
  std::vector<FixedCost> out(rows.rows.size());
  for (std::size_t r = 0; r < out.size(); ++r) {
    // take_text moves each text out of the row, so a column can be taken only once; due takes its
    // own two columns before it calls this. The three nullable columns use take to fill the
    // optional fields, and any nonzero auto_record reads as true.
    out[r] = {.id = rows.take_text(r, id),
              .name = rows.take_text(r, name),
              .amount = rows.integer(r, amount),
              .input_amount = rows.integer(r, input_amount),
              .input_currency = rows.take_text(r, input_currency),
              .frequency = rows.take_text(r, frequency),
              .day = static_cast<unsigned>(rows.integer(r, day)),
              .anchor = rows.take_text(r, anchor),
              .recorded_through = rows.take(r, recorded),
              .owner_id = rows.take(r, owner),
              .category_id = rows.take(r, category),
              .automatic = rows.integer(r, automatic) != 0};
  }
  return out;
}

// The cost, read in a transaction (`Q` a Connection) or outside one (a Database).
template <typename Q>
Result<FixedCost> select_one(Q& q, const std::string& hid, const std::string& id) {
  // Filtering on household_id makes a cost of another household look missing, not visible.
  auto rows = q.query(
      std::string("SELECT ") + kColumns + " FROM fixed_costs WHERE household_id = ? AND id = ?",
      {hid, id});
  if (!rows) return rows.error();
  // An empty result means there is no cost with this id in this household, and the caller gets
  // not_found.
  if (rows->empty()) return not_found("No such fixed cost");
  return std::move(costs_of(*rows).front());
}

template <typename Q>
Result<std::vector<FixedCost>> select_all(Q& q, const std::string& hid) {
  // Costs with equal created_at are ordered by id, so every read gives the same order.
  auto rows = q.query(std::string("SELECT ") + kColumns +
                          " FROM fixed_costs WHERE household_id = ? ORDER BY created_at, id",
                      {hid});
  if (!rows) return rows.error();
  return costs_of(*rows);
}

}  // namespace

// A stored frequency that parse_frequency rejects falls back to monthly, and an anchor that
// parse_day rejects becomes a default Day, so any row still yields a schedule.
Schedule schedule_of(const FixedCost& cost) {
  Schedule s;
  s.frequency = parse_frequency(cost.frequency).value_or(Frequency::kMonthly);
  s.day = cost.day;
  s.anchor = parse_day(cost.anchor).value_or(Day{});
  return s;
}

Result<std::vector<FixedCost>> list(store::Database& db, const std::string& hid) {
  return select_all(db, hid);
}

Result<std::vector<FixedCost>> list(store::Connection& c, const std::string& hid) {
  return select_all(c, hid);
}

Result<FixedCost> get(store::Database& db, const std::string& hid, const std::string& id) {
  return select_one(db, hid, id);
}

Result<std::string> create(store::Database& db, const std::string& hid, const Fields& f,
                           std::chrono::system_clock::time_point now) {
  // The id is drawn before the transaction so it can be returned once the transaction succeeds.
  std::string id = random_uuid();
  Status s = db.transaction([&](store::Connection& c) -> Status {
    // Locks the household without raising data_version, and reads its zone and currency inside
    // this transaction.
    auto h = lock(c, hid, false);
    if (!h) return h.error();
    if (auto s = entries::check_references(c, hid, f.category, f.owner); !s) return s;
    Day today = local_time(h->timezone, now).day;
    Frequency frequency = f.frequency.value_or(Frequency::kMonthly);
    // With a start date, the day of month comes from the start: a start on the 15th gives day 15.
    // Otherwise it is the sent day, or today's day of month in the household's zone when neither
    // is sent.
    unsigned day = f.start ? static_cast<unsigned>(f.start->day())
                           : f.day.value_or(static_cast<unsigned>(today.day()));
    // Without a start, first_anchor computes the first occurrence from the frequency, the day and
    // today.
    Day anchor = f.start ? *f.start : first_anchor(frequency, day, today);
    // The typed amount is converted into the household currency at today's rate. Both the result
    // and the typed amount with its currency are stored, so a later currency switch can recompute
    // from what was typed.
    auto amount = entries::convert(c, *h, *f.amount, day_key(today));
    if (!amount) return amount.error();
    // An absent owner or category is written as a null value, and auto_record is stored as 1 or 0.
    return status_of(c.query(
        "INSERT INTO fixed_costs (id, household_id, name, amount, input_amount, input_currency, "
        "frequency, day, anchor, owner_id, category_id, auto_record, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, hid, *f.name, std::to_string(amount->amount), std::to_string(amount->input),
         amount->input_currency, std::string(frequency_name(frequency)), std::to_string(day),
         day_key(anchor), f.owner ? *f.owner : store::Value(),
         f.category ? *f.category : store::Value(), f.automatic.value_or(false) ? "1" : "0",
         std::to_string(unix_micros(now))}));
  });
  if (!s) return s.error();
  return id;
}

Status update(store::Database& db, const std::string& hid, const std::string& id, const Fields& f,
              std::chrono::system_clock::time_point now) {
  return db.transaction([&](store::Connection& c) -> Status {
    auto h = lock(c, hid, false);
    if (!h) return h.error();
    // Reading the cost under the lock yields not_found for a missing cost, and it gives the
    // schedule and automatic flag that the changes below compare with.
    auto current = select_one(c, hid, id);
    if (!current) return current.error();
    if (auto s = entries::check_references(c, hid, f.category, f.owner); !s) return s;
    Day today = local_time(h->timezone, now).day;
    // Each sent field adds its column and value to the SET list; columns of fields not sent stay
    // untouched.
    SetList set;
    auto column = [&](const char* name, store::Value v) { set.add(name, std::move(v)); };
    if (f.name) column("name", *f.name);
    // A new amount is converted at today's rate, as in create.
    if (f.amount) {
      auto amount = entries::convert(c, *h, *f.amount, day_key(today));
      if (!amount) return amount.error();
      column("amount", std::to_string(amount->amount));
      column("input_amount", std::to_string(amount->input));
      column("input_currency", amount->input_currency);
    }
    auto s = schedule_of(*current);
    // Only a monthly cost takes a changed day. For other frequencies, or when the day is
    // unchanged, the sent day is ignored and the anchor stays.
    if (f.day && *f.day != s.day && s.frequency == Frequency::kMonthly) {
      // A new day starts the schedule afresh from today.
      column("day", std::to_string(*f.day));
      column("anchor", day_key(first_anchor(s.frequency, *f.day, today)));
    }
    if (f.owner) column("owner_id", *f.owner);
    if (f.category) column("category_id", *f.category);
    if (f.automatic) {
      bool was_auto = current->automatic;
      column("auto_record", *f.automatic ? "1" : "0");
      // Example: recorded through the 3rd and today the 10th, recorded_through becomes the 9th, so
      // the occurrences from the 4th to the 9th are never recorded and record_due starts at today.
      // A recorded_through already at or past yesterday is kept.
      if (*f.automatic && !was_auto) {
        // Switched on: record from today on, never the occurrences that passed while off.
        std::string yesterday = day_key(add_days(today, -1));
        const auto& recorded = current->recorded_through;
        if (!recorded || *recorded < yesterday) column("recorded_through", yesterday);
      }
    }
    // With nothing to write this returns success, though the cost's existence and its references
    // were still checked above.
    if (set.empty()) return {};
    // The household and cost ids go after the SET values, to match the placeholders of the WHERE
    // clause.
    set.params.insert(set.params.end(), {hid, id});
    return status_of(c.query(
        "UPDATE fixed_costs SET " + set.sql + " WHERE household_id = ? AND id = ?", set.params));
  });
}

Status remove(store::Database& db, const std::string& hid, const std::string& id) {
  // Runs outside a transaction and without the household lock; zero affected rows means nothing
  // matched in this household.
  auto r = db.query("DELETE FROM fixed_costs WHERE household_id = ? AND id = ?", {hid, id});
  if (!r) return r.error();
  if (r->affected == 0) return not_found("No such fixed cost");
  return {};
}

Status recategorise(store::Connection& c, const std::string& hid, const std::string& from,
                    const store::Value& to) {
  // `to` may be a null value, which leaves the costs without a category.
  return status_of(
      c.query("UPDATE fixed_costs SET category_id = ? WHERE household_id = ? AND category_id = ?",
              {to, hid, from}));
}

Status remove_owned(store::Connection& c, const std::string& hid, const std::string& user_id) {
  return status_of(
      c.query("DELETE FROM fixed_costs WHERE household_id = ? AND owner_id = ?", {hid, user_id}));
}

namespace {

// The occurrences of the cost not yet recorded, up to `today`.
std::vector<Day> unrecorded(const FixedCost& cost, const Day& today) {
  // A cost whose anchor does not parse has no occurrences at all.
  if (!parse_day(cost.anchor)) return {};
  auto s = schedule_of(cost);
  Day from = s.anchor;
  if (cost.recorded_through) {
    if (auto through = parse_day(*cost.recorded_through)) {
      // The search starts the day after the last recorded one, but never before the anchor. A
      // recorded_through that does not parse is ignored, and the search starts at the anchor.
      from = std::max(date::sys_days{from}, date::sys_days{add_days(*through, 1)});
    }
  }
  return occurrences_between(s, from, today, 400);
}

}  // namespace

Result<std::vector<std::pair<std::string, std::string>>> due(
    store::Database& db, std::chrono::system_clock::time_point now) {
  // The zone joins in for this first look only; the write reads the household again.
  auto rows = db.query(std::string("SELECT ") + kColumns +
                           ", household_id, (SELECT timezone FROM households h WHERE h.id = "
                           "fixed_costs.household_id) AS timezone FROM fixed_costs "
                           "WHERE auto_record = 1",
                       {});
  if (!rows) return rows.error();
  std::vector<std::pair<std::string, std::string>> out;
  // The household and zone texts are moved out row by row first, since costs_of then moves the
  // remaining columns. Index r lines up the three vectors.
  const std::size_t household = rows->column("household_id"), zone = rows->column("timezone");
  std::vector<std::string> households, zones;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    households.push_back(rows->take_text(r, household));
    zones.push_back(rows->take_text(r, zone));
  }
  auto costs = costs_of(*rows);
  for (std::size_t r = 0; r < costs.size(); ++r) {
    // Each cost's "today" is taken in its own household's zone.
    Day today = local_time(zones[r], now).day;
    if (!unrecorded(costs[r], today).empty()) out.emplace_back(households[r], costs[r].id);
  }
  return out;
}

Result<int> record_due(store::Database& db, const std::string& hid, const std::string& id,
                       std::chrono::system_clock::time_point now) {
  int added = 0;
  Status st = db.transaction([&](store::Connection& c) -> Status {
    // The count is reset at the top of the body, so it belongs to the run whose result is returned
    // if the body runs more than once.
    added = 0;
    auto h = lock(c, hid, false);
    // A household or cost that is gone by now records nothing and is not an error, since due read
    // them without a lock.
    if (!h) return h.error().fault == Fault::not_found ? Status() : Status(h.error());
    auto cost = select_one(c, hid, id);
    if (!cost) return cost.error().fault == Fault::not_found ? Status() : Status(cost.error());
    // A cost switched off since due looked records nothing.
    if (!cost->automatic) return {};
    Day today = local_time(h->timezone, now).day;
    auto due = unrecorded(*cost, today);
    if (due.empty()) return {};
    entries::Occurrence o;
    o.fixed_id = id;
    o.name = cost->name;
    o.input_amount = cost->input_amount;
    o.input_currency = cost->input_currency;
    o.owner = cost->owner_id;
    o.category = cost->category_id;
    o.created_micros = unix_micros(now);
    // The cost's owner records it; a cost with no owner is recorded by the household's creator.
    o.recorded_by = o.owner ? *o.owner : h->created_by;
    for (const auto& day : due) {
      o.day = day_key(day);
      // Each occurrence is converted at the rate of its own day, into the currency the locked
      // household has now.
      auto amount = to_household_amount(c, o.input_amount, o.input_currency, h->currency, o.day);
      if (!amount) return amount.error();
      o.amount = *amount;
      auto recorded = entries::record_occurrence(c, hid, o);
      if (!recorded) return recorded.error();
      // record_occurrence reports whether it wrote an entry, and only written entries count.
      added += *recorded ? 1 : 0;
    }
    std::string last = day_key(due.back());
    // recorded_through only moves forward: the condition leaves a later value alone.
    auto u = c.query(
        "UPDATE fixed_costs SET recorded_through = ? WHERE id = ? AND household_id = ? AND "
        "(recorded_through IS NULL OR recorded_through < ?)",
        {last, id, hid, last});
    if (!u) return u.error();
    // data_version is bumped through a second lock only when entries were added, so a run that
    // wrote nothing leaves the version as it was.
    if (added == 0) return {};
    return status_of(lock(c, hid, true));
  });
  if (!st) return st.error();
  return added;
}

Status reconvert(store::Connection& c, const std::string& hid, const std::string& currency,
                 const fx::RateTable& rates, const std::string& today) {
  // Recomputes each cost's amount from its typed input amount and currency; only the amount column
  // is written.
  return ledger::reconvert(
      c, rates,
      {"SELECT id, input_amount AS typed_amount, input_currency AS typed_currency FROM "
       "fixed_costs WHERE household_id = ?",
       "UPDATE fixed_costs SET amount = ? WHERE id = ? AND household_id = ?", false},
      hid, currency, today);
}

}  // namespace bilvaro::ledger::fixed_costs
