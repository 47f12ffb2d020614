#include "ledger/fixed_costs.h"

#include "fx/money.h"
#include "ledger/common.h"
#include "ledger/household.h"
#include "util/crypto.h"

namespace bilvaro::ledger::fixed_costs {

namespace {

constexpr const char* kColumns =
    "id, name, amount, input_amount, input_currency, frequency, day, anchor, recorded_through, "
    "owner_id, category_id, auto_record";

std::int64_t micros_of(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// The cost, read in a transaction (`Q` a Connection) or outside one (a Database).
template <typename Q>
Result<store::Rows> select_one(Q& q, const std::string& hid, const std::string& id) {
  auto rows = q.query(
      std::string("SELECT ") + kColumns + " FROM fixed_costs WHERE household_id = ? AND id = ?",
      {hid, id});
  if (!rows) return rows.error();
  if (rows->empty()) return not_found("No such fixed cost");
  return rows;
}

}  // namespace

Schedule schedule_of(const store::Rows& rows, std::size_t r) {
  Schedule s;
  s.frequency = parse_frequency(rows.text(r, kFrequency)).value_or(Frequency::kMonthly);
  s.day = static_cast<unsigned>(rows.integer(r, kDay));
  s.anchor = parse_day(rows.text(r, kAnchor)).value_or(Day{});
  return s;
}

Result<store::Rows> list(store::Database& db, const std::string& hid) {
  return db.query(std::string("SELECT ") + kColumns +
                      " FROM fixed_costs WHERE household_id = ? ORDER BY created_at, id",
                  {hid});
}

Result<store::Rows> list(store::Connection& c, const std::string& hid) {
  return c.query(std::string("SELECT ") + kColumns +
                     " FROM fixed_costs WHERE household_id = ? ORDER BY created_at, id",
                 {hid});
}

Result<store::Rows> get(store::Database& db, const std::string& hid, const std::string& id) {
  return select_one(db, hid, id);
}

Result<std::string> create(store::Database& db, const std::string& hid, const Fields& f,
                           std::chrono::system_clock::time_point now) {
  std::string id = random_uuid();
  Status s = db.transaction([&](store::Connection& c) -> Status {
    auto h = lock(c, hid, false);
    if (!h) return h.error();
    if (auto s = entries::check_references(c, hid, f.category, f.owner); !s) return s;
    Day today = local_time(h->timezone, now).day;
    Frequency frequency = f.frequency.value_or(Frequency::kMonthly);
    unsigned day = f.start ? static_cast<unsigned>(f.start->day())
                           : f.day.value_or(static_cast<unsigned>(today.day()));
    Day anchor = f.start ? *f.start : first_anchor(frequency, day, today);
    auto amount = entries::convert(c, *h, *f.amount, day_key(today));
    if (!amount) return amount.error();
    return status_of(c.query(
        "INSERT INTO fixed_costs (id, household_id, name, amount, input_amount, input_currency, "
        "frequency, day, anchor, owner_id, category_id, auto_record, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, hid, *f.name, std::to_string(amount->amount), std::to_string(amount->input),
         amount->input_currency, std::string(frequency_name(frequency)), std::to_string(day),
         day_key(anchor), f.owner ? *f.owner : store::Value(),
         f.category ? *f.category : store::Value(), f.automatic.value_or(false) ? "1" : "0",
         std::to_string(micros_of(now))}));
  });
  if (!s) return s.error();
  return id;
}

Status update(store::Database& db, const std::string& hid, const std::string& id, const Fields& f,
              std::chrono::system_clock::time_point now) {
  return db.transaction([&](store::Connection& c) -> Status {
    auto h = lock(c, hid, false);
    if (!h) return h.error();
    auto current = select_one(c, hid, id);
    if (!current) return current.error();
    if (auto s = entries::check_references(c, hid, f.category, f.owner); !s) return s;
    Day today = local_time(h->timezone, now).day;
    SetList set;
    auto column = [&](const char* name, store::Value v) { set.add(name, std::move(v)); };
    if (f.name) column("name", *f.name);
    if (f.amount) {
      auto amount = entries::convert(c, *h, *f.amount, day_key(today));
      if (!amount) return amount.error();
      column("amount", std::to_string(amount->amount));
      column("input_amount", std::to_string(amount->input));
      column("input_currency", amount->input_currency);
    }
    auto s = schedule_of(*current, 0);
    if (f.day && *f.day != s.day && s.frequency == Frequency::kMonthly) {
      // A new day starts the schedule afresh from today.
      column("day", std::to_string(*f.day));
      column("anchor", day_key(first_anchor(s.frequency, *f.day, today)));
    }
    if (f.owner) column("owner_id", *f.owner);
    if (f.category) column("category_id", *f.category);
    if (f.automatic) {
      bool was_auto = current->integer(0, kAutoRecord) != 0;
      column("auto_record", *f.automatic ? "1" : "0");
      if (*f.automatic && !was_auto) {
        // Switched on: record from today on, never the occurrences that passed while off.
        std::string yesterday = day_key(add_days(today, -1));
        store::Value recorded = current->rows[0][kRecordedThrough];
        if (!recorded || *recorded < yesterday) column("recorded_through", yesterday);
      }
    }
    if (set.empty()) return {};
    set.params.insert(set.params.end(), {hid, id});
    return status_of(c.query(
        "UPDATE fixed_costs SET " + set.sql + " WHERE household_id = ? AND id = ?", set.params));
  });
}

Status remove(store::Database& db, const std::string& hid, const std::string& id) {
  auto r = db.query("DELETE FROM fixed_costs WHERE household_id = ? AND id = ?", {hid, id});
  if (!r) return r.error();
  if (r->affected == 0) return not_found("No such fixed cost");
  return {};
}

Status recategorise(store::Connection& c, const std::string& hid, const std::string& from,
                    const store::Value& to) {
  return status_of(
      c.query("UPDATE fixed_costs SET category_id = ? WHERE household_id = ? AND category_id = ?",
              {to, hid, from}));
}

Status remove_owned(store::Connection& c, const std::string& hid, const std::string& user_id) {
  return status_of(
      c.query("DELETE FROM fixed_costs WHERE household_id = ? AND owner_id = ?", {hid, user_id}));
}

namespace {

// The occurrences of the cost in row `r` not yet recorded, up to `today`.
std::vector<Day> unrecorded(const store::Rows& cost, std::size_t r, const Day& today) {
  if (!parse_day(cost.text(r, kAnchor))) return {};
  auto s = schedule_of(cost, r);
  Day from = s.anchor;
  if (!cost.is_null(r, kRecordedThrough)) {
    if (auto through = parse_day(cost.text(r, kRecordedThrough))) {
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
                           "fixed_costs.household_id) FROM fixed_costs WHERE auto_record = 1",
                       {});
  if (!rows) return rows.error();
  std::vector<std::pair<std::string, std::string>> out;
  const std::size_t household = kAutoRecord + 1, zone = kAutoRecord + 2;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    Day today = local_time(rows->text(r, zone), now).day;
    if (!unrecorded(*rows, r, today).empty()) {
      out.emplace_back(rows->text(r, household), rows->text(r, kId));
    }
  }
  return out;
}

Result<int> record_due(store::Database& db, const std::string& hid, const std::string& id,
                       std::chrono::system_clock::time_point now) {
  int added = 0;
  Status st = db.transaction([&](store::Connection& c) -> Status {
    added = 0;
    auto h = lock(c, hid, false);
    if (!h) return h.error().fault == Fault::not_found ? Status() : Status(h.error());
    auto cost = select_one(c, hid, id);
    if (!cost) return cost.error().fault == Fault::not_found ? Status() : Status(cost.error());
    if (cost->integer(0, kAutoRecord) == 0) return {};
    Day today = local_time(h->timezone, now).day;
    auto due = unrecorded(*cost, 0, today);
    if (due.empty()) return {};
    entries::Occurrence o;
    o.fixed_id = id;
    o.name = cost->text(0, kName);
    o.input_amount = cost->integer(0, kInputAmount);
    o.input_currency = cost->text(0, kInputCurrency);
    o.owner = cost->rows[0][kOwnerId];
    o.category = cost->rows[0][kCategoryId];
    o.created_micros = micros_of(now);
    o.recorded_by = o.owner ? *o.owner : h->created_by;
    for (const auto& day : due) {
      o.day = day_key(day);
      auto amount = to_household_amount(c, o.input_amount, o.input_currency, h->currency, o.day);
      if (!amount) return amount.error();
      o.amount = *amount;
      auto recorded = entries::record_occurrence(c, hid, o);
      if (!recorded) return recorded.error();
      added += *recorded ? 1 : 0;
    }
    std::string last = day_key(due.back());
    auto u = c.query(
        "UPDATE fixed_costs SET recorded_through = ? WHERE id = ? AND household_id = ? AND "
        "(recorded_through IS NULL OR recorded_through < ?)",
        {last, id, hid, last});
    if (!u) return u.error();
    if (added == 0) return {};
    return status_of(lock(c, hid, true));
  });
  if (!st) return st.error();
  return added;
}

Status reconvert(store::Connection& c, const std::string& hid, const std::string& currency,
                 const fx::RateTable& rates, const std::string& today) {
  return ledger::reconvert(
      c, rates,
      {"SELECT id, input_amount, input_currency FROM fixed_costs WHERE household_id = ?",
       "UPDATE fixed_costs SET amount = ? WHERE id = ? AND household_id = ?", false},
      hid, currency, today);
}

}  // namespace bilvaro::ledger::fixed_costs
