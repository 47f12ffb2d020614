/*
 * Reads and writes a household's entries. Every write first locks the household row through
 * lock(c, hid, true), then checks that a sent category and owner belong to the household, then
 * converts a typed amount into the household currency at the rate of the entry's date, all in one
 * transaction. Reads select one shared column list and build Entry values from it. Searchable
 * folded copies of the name and memo are written whenever those change. Creation goes through a
 * batch writer, retries a write the database reports as "retry", and answers a repeated client id
 * with the entry it recorded first.
 */
#include "ledger/entries.h"

#include "fx/money.h"
#include "ledger/categories.h"
#include "ledger/errors.h"
#include "ledger/household.h"
#include "ledger/reconversion.h"
#include "ledger/statements.h"
#include "util/calendar.h"
#include "util/crypto.h"
#include "util/iso_time.h"
#include "util/text.h"

namespace bilvaro::ledger::entries {

namespace {

// entries_of looks each of these columns up by name, so their order is free, but every name it
// asks for must be listed.
constexpr const char* kColumns =
    "id, kind, name, memo, amount, input_amount, input_currency, category_id, owner_id, "
    "recorded_by, day, time, fixed_id, created_at";

// The entries of a SELECT of kColumns, their texts moved out of `rows`.
std::vector<Entry> entries_of(store::Rows& rows) {
  // The column indexes are resolved once, before the loop, and reused for every row.
  const std::size_t id = rows.column("id"), kind = rows.column("kind"), name = rows.column("name"),
                    memo = rows.column("memo"), amount = rows.column("amount"),
                    input_amount = rows.column("input_amount"),
                    input_currency = rows.column("input_currency"),
                    category = rows.column("category_id"), owner = rows.column("owner_id"),
                    recorded_by = rows.column("recorded_by"), day = rows.column("day"),
                    time = rows.column("time"), fixed = rows.column("fixed_id"),
                    created = rows.column("created_at");
  std::vector<Entry> out(rows.rows.size());
  for (std::size_t r = 0; r < out.size(); ++r) {
    Entry& e = out[r];
    e.amount = rows.integer(r, amount);
    e.input_amount = rows.integer(r, input_amount);
    e.created_at = rows.integer(r, created);
    // The texts are moved out of `rows`, so these columns of `rows` must not be read again
    // afterwards.
    e.id = rows.take_text(r, id);
    e.kind = rows.take_text(r, kind);
    e.name = rows.take_text(r, name);
    // take yields an empty optional for a NULL value; it is used for the nullable columns memo,
    // category, owner, time and fixed id.
    e.memo = rows.take(r, memo);
    e.input_currency = rows.take_text(r, input_currency);
    e.category_id = rows.take(r, category);
    e.owner_id = rows.take(r, owner);
    e.recorded_by = rows.take_text(r, recorded_by);
    e.day = rows.take_text(r, day);
    e.time = rows.take(r, time);
    e.fixed_id = rows.take(r, fixed);
  }
  return out;
}

// Escapes %, _ and backslash with a backslash, matching the ESCAPE clause in list, and wraps the
// text in % for a substring match: "50%_off" becomes "%50\%\_off%".
std::string like_pattern(std::string_view text) {
  std::string p = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') p.push_back('\\');
    p.push_back(c);
  }
  return p + "%";
}

// The live entry, read in a transaction (`Q` a Connection) or outside one (a Database).
template <typename Q>
Result<Entry> select_live(Q& q, const std::string& hid, const std::string& id) {
  auto rows = q.query(std::string("SELECT ") + kColumns +
                          " FROM entries WHERE household_id = ? AND id = ? AND deleted_at IS NULL",
                      {hid, id});
  if (!rows) return rows.error();
  if (rows->empty()) return not_found("No such entry");
  // The row set is known to be non-empty here, so front() exists.
  return std::move(entries_of(*rows).front());
}

}  // namespace

// Checks the currency and parses the JSON number into minor units, then bounds the whole units.
Result<std::int64_t> typed_amount(const boost::json::value& v, const std::string& currency) {
  auto c = fx::find_currency(currency);
  if (!c) return invalid("currency must be one of KRW, USD, SGD, JPY");
  auto parsed = fx::parse_amount(v, *c);
  if (!parsed.error.empty()) return invalid("amount " + parsed.error);
  // scale is 10 to the power of the currency's exponent, for example 100 for an exponent of 2.
  std::int64_t scale = 1;
  for (int i = 0; i < c->exponent; ++i) scale *= 10;
  // Integer division drops the fraction: with an exponent of 2, 999999999999 minor units is
  // 9999999999 whole units and passes, while 1000000000000 is 10^10 and is refused.
  if (parsed.minor / scale > kMaxWholeUnits) {
    return invalid("amount must be at most " + std::to_string(kMaxWholeUnits));
  }
  return parsed.minor;
}

Status check_references(store::Connection& c, const std::string& hid,
                        const std::optional<store::Value>& category,
                        const std::optional<store::Value>& owner) {
  // A field that is sent but null clears it and needs no check; only a non-null id is looked up.
  if (category && *category) {
    auto found = categories::exists(c, hid, **category);
    if (!found) return found.error();
    if (!*found) return invalid("categoryId names no category of this household");
  }
  if (owner && *owner) {
    auto member = is_member(c, hid, **owner);
    if (!member) return member.error();
    if (!*member) return invalid("ownerId names no member of this household");
  }
  return {};
}

Result<Converted> convert(store::Connection& c, const Household& h, const TypedAmount& t,
                          const std::string& date) {
  Converted out;
  // Without a sent currency the household's is used, as read under the caller's lock.
  out.input_currency = t.currency.value_or(h.currency);
  auto input = typed_amount(t.amount, out.input_currency);
  if (!input) return input.error();
  out.input = *input;
  // The household amount is the typed amount converted at the rate of `date`.
  auto amount = to_household_amount(c, out.input, out.input_currency, h.currency, date);
  if (!amount) return amount.error();
  out.amount = *amount;
  return out;
}

// Builds the WHERE clause and its parameters together, in the order the placeholders appear.
Result<std::vector<Entry>> list(store::Database& db, const std::string& hid, const ListQuery& q) {
  std::string where = " WHERE household_id = ? AND deleted_at IS NULL";
  store::Params params{hid};
  if (q.month) {
    where += " AND month = ?";
    params.push_back(*q.month);
  }
  // The same condition as unsorted_count: live expenses without a category.
  if (q.unsorted) where += " AND kind = 'expense' AND category_id IS NULL";
  if (q.text) {
    where += " AND (name_folded LIKE ? ESCAPE '\\' OR memo_folded LIKE ? ESCAPE '\\')";
    // The pattern is pushed twice, once for each LIKE placeholder.
    params.push_back(like_pattern(*q.text));
    params.push_back(like_pattern(*q.text));
  }
  // The cursor mirrors the ORDER BY (day, created_at, id, all descending): an entry comes after
  // the cursor when its day is earlier, or its day is equal and created_at earlier, or both are
  // equal and its id smaller. The five parameters follow that order.
  if (q.after) {
    where += " AND (day < ? OR (day = ? AND (created_at < ? OR (created_at = ? AND id < ?))))";
    std::string created = std::to_string(q.after->created);
    params.insert(params.end(), {q.after->day, q.after->day, created, created, q.after->id});
  }
  // For a limit of 200 up to 201 rows are read; a 201st row tells the caller that another page
  // follows.
  auto rows = db.query(std::string("SELECT ") + kColumns + " FROM entries" + where +
                           " ORDER BY day DESC, created_at DESC, id DESC LIMIT " +
                           std::to_string(q.limit + 1),
                       params);
  if (!rows) return rows.error();
  return entries_of(*rows);
}

Result<Entry> get(store::Database& db, const std::string& hid, const std::string& id) {
  return select_live(db, hid, id);
}

// Looks up the client id first, then writes the entry through the batch writer, then answers with
// the entry built in memory.
Result<Entry> create(store::BatchWriter& writes, store::Database& db, const std::string& hid,
                     const NewEntry& e) {
  const Fields& f = e.fields;
  // The entry this client id recorded before, if any.
  auto earlier = [&]() -> Result<std::optional<Entry>> {
    if (!e.client_id) return std::optional<Entry>();
    // There is no deleted_at filter, so an entry that was deleted since is still the answer to its
    // client id.
    auto rows = db.query(std::string("SELECT ") + kColumns +
                             " FROM entries WHERE household_id = ? AND client_id = ?",
                         {hid, *e.client_id});
    if (!rows) return rows.error();
    if (rows->empty()) return std::optional<Entry>();
    return std::optional<Entry>(std::move(entries_of(*rows).front()));
  };
  // The same client id again is the same entry: the first one is answered.
  auto first = earlier();
  if (!first) return first.error();
  // An earlier entry for this client id is returned without any write.
  if (*first) return std::move(**first);
  // The id is chosen once, outside the write, so every retry inserts under the same id.
  std::string id = random_uuid();
  Entry row;
  auto write = [&](store::Connection& c) -> Result<store::Rows> {
    // The household lock is taken before anything is read, so the currency, timezone and
    // references stay as read until commit.
    auto h = lock(c, hid, true);
    if (!h) return h.error();
    if (auto s = check_references(c, hid, f.category, f.owner); !s) return s.error();
    auto amount = convert(c, *h, *f.amount, *f.date);
    if (!amount) return amount.error();
    // An absent or null memo folds as an empty string, the same as in update.
    std::string memo = f.memo && *f.memo ? **f.memo : "";
    // The precomputed time is reused only when the household still has the zone it was computed
    // for; otherwise `now` is read again in the household's timezone.
    std::string hhmm = h->timezone == e.zone ? e.hhmm : local_time(h->timezone, e.now).hhmm;
    auto micros = unix_micros(e.now);
    // A field that was not sent is stored as NULL.
    store::Value category = f.category ? *f.category : store::Value();
    store::Value owner = f.owner ? *f.owner : store::Value();
    store::Value memo_value = f.memo ? *f.memo : store::Value();
    // month is the first seven characters of the date, the same prefix that update and
    // record_occurrence write.
    auto r = c.query(
        "INSERT INTO entries (id, household_id, kind, name, name_folded, memo, memo_folded, "
        "amount, input_amount, input_currency, category_id, owner_id, recorded_by, day, month, "
        "time, client_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)",
        {id, hid, *f.kind, *f.name, fold_text(*f.name), memo_value, fold_text(memo),
         std::to_string(amount->amount), std::to_string(amount->input), amount->input_currency,
         category, owner, e.recorded_by, *f.date, f.date->substr(0, 7), hhmm, e.client_id,
         std::to_string(micros)});
    if (!r) return r;
    // `then` runs in the same transaction, after the insert; an error from it fails the whole
    // write.
    if (e.then) {
      if (auto s = e.then(c, *h); !s) return s.error();
    }
    // The entry as a read would return it, so the answer needs no read of its own.
    row = Entry{.id = id,
                .kind = *f.kind,
                .name = *f.name,
                .memo = memo_value,
                .amount = amount->amount,
                .input_amount = amount->input,
                .input_currency = amount->input_currency,
                .category_id = category,
                .owner_id = owner,
                .recorded_by = e.recorded_by,
                .day = *f.date,
                .time = hhmm,
                .fixed_id = std::nullopt,
                .created_at = micros};
    // `row` is set only after the insert and `then` succeeded, and it is returned only when the
    // batch reports the write done.
    return r;
  };
  // A batch locks the households of its writes in the order they came; batches of two
  // servers on one PostgreSQL may so wait for each other, and the database then fails one
  // write, which is simply tried again.
  auto written = writes.write(write);
  // Only a "retry" error is tried again, at most three more times, so there are four attempts in
  // all.
  for (int retry = 0; retry < 3 && !written && written.error().code == "retry"; ++retry) {
    written = writes.write(write);
  }
  if (!written) {
    // Two posts of one client id at once: the second meets the unique key.
    if (written.error().code == "constraint_violation") {
      // The entry the other post recorded is returned; when it is not found, the original error
      // stands.
      auto again = earlier();
      if (again && *again) return std::move(**again);
    }
    return written.error();
  }
  return row;
}

// Applies only the sent fields, in one UPDATE built as a SetList, under the household lock.
Status update(store::Database& db, const std::string& hid, const std::string& id, const Fields& f) {
  return db.transaction([&](store::Connection& c) -> Status {
    auto h = lock(c, hid, true);
    if (!h) return h.error();
    // The current entry supplies the day and the stored typed amount when only one of amount and
    // date is sent; a missing or deleted entry gives not_found.
    auto current = select_live(c, hid, id);
    if (!current) return current.error();
    if (auto s = check_references(c, hid, f.category, f.owner); !s) return s;
    SetList set;
    auto column = [&](const char* name, store::Value v) { set.add(name, std::move(v)); };
    if (f.kind) column("kind", *f.kind);
    if (f.name) {
      column("name", *f.name);
      // name_folded is kept in step with name, because list searches the folded column.
      column("name_folded", fold_text(*f.name));
    }
    if (f.memo) {
      column("memo", *f.memo);
      // A null memo folds to an empty string, the same as in create.
      column("memo_folded", fold_text(*f.memo ? **f.memo : ""));
    }
    if (f.category) column("category_id", *f.category);
    if (f.owner) column("owner_id", *f.owner);
    if (f.date) {
      column("day", *f.date);
      // month follows the day, so the month filters of list and month see the new date.
      column("month", f.date->substr(0, 7));
    }
    // The household amount follows a new typed amount or a new date (its rate).
    if (f.amount) {
      // A new amount without a new date is converted at the rate of the entry's current day.
      auto amount = convert(c, *h, *f.amount, f.date.value_or(current->day));
      if (!amount) return amount.error();
      column("amount", std::to_string(amount->amount));
      column("input_amount", std::to_string(amount->input));
      column("input_currency", amount->input_currency);
    } else if (f.date) {
      // The stored typed amount at the new date's rate.
      auto amount = to_household_amount(c, current->input_amount, current->input_currency,
                                        h->currency, *f.date);
      if (!amount) return amount.error();
      // Only the household amount changes here; the typed amount and its currency stay as stored.
      column("amount", std::to_string(*amount));
    }
    // With no field sent, nothing is written and the call succeeds.
    if (set.empty()) return {};
    // hid and id come after the SET values, matching the placeholders of the WHERE clause.
    set.params.insert(set.params.end(), {hid, id});
    return status_of(c.query("UPDATE entries SET " + set.sql +
                                 " WHERE household_id = ? AND id = ? AND deleted_at IS NULL",
                             set.params));
  });
}

Status assign(store::Database& db, const std::string& hid, const std::vector<std::string>& ids,
              const Fields& f) {
  return db.transaction([&](store::Connection& c) -> Status {
    auto h = lock(c, hid, true);
    if (!h) return h.error();
    // With neither category nor owner sent, nothing is written and the ids are not checked.
    if (auto s = check_references(c, hid, f.category, f.owner); !s) return s;
    SetList set;
    if (f.category) set.add("category_id", *f.category);
    if (f.owner) set.add("owner_id", *f.owner);
    if (set.empty()) return {};
    set.params.push_back(hid);
    // The parameters are the SET values, then the household id, then each id, the order of the
    // placeholders.
    set.params.insert(set.params.end(), ids.begin(), ids.end());
    auto r = c.query("UPDATE entries SET " + set.sql +
                         " WHERE household_id = ? AND deleted_at IS NULL AND id IN (" +
                         placeholders(ids.size()) + ")",
                     set.params);
    if (!r) return r.error();
    // Every id must be a live entry of this household; otherwise nothing changes.
    if (r->affected != static_cast<std::int64_t>(ids.size())) return not_found("No such entry");
    return {};
  });
}

// Checks that every id is an entry of the household, then sets or clears deleted_at for all of
// them.
Status set_deleted(store::Database& db, const std::string& hid, const std::vector<std::string>& ids,
                   bool deleted, std::int64_t now_micros) {
  return db.transaction([&](store::Connection& c) -> Status {
    auto h = lock(c, hid, true);
    if (!h) return h.error();
    store::Params params{hid};
    params.insert(params.end(), ids.begin(), ids.end());
    std::string in = " household_id = ? AND id IN (" + placeholders(ids.size()) + ")";
    // This count has no deleted_at filter, so deleted entries count and can be restored, and
    // deleting one twice is accepted.
    auto found = c.query("SELECT COUNT(*) AS n FROM entries WHERE" + in, params);
    if (!found) return found.error();
    if (found->integer(0, found->column("n")) != static_cast<std::int64_t>(ids.size()))
      return not_found("No such entry");
    // The first parameter is the new deleted_at: the time as text when deleting, NULL when
    // restoring; the household id and the ids follow.
    store::Params set_params{deleted ? store::Value(std::to_string(now_micros)) : store::Value()};
    set_params.insert(set_params.end(), params.begin(), params.end());
    // Deleting keeps the first deletion time; restoring clears it.
    return status_of(c.query(std::string("UPDATE entries SET deleted_at = ? WHERE") + in +
                                 (deleted ? " AND deleted_at IS NULL" : ""),
                             set_params));
  });
}

Result<std::vector<Preset>> presets(store::Database& db, const std::string& hid,
                                    const std::string& since) {
  // Groups live expenses since `since` (that day included) on all five preset fields, keeps the
  // groups seen at least twice, and orders them by count, then by latest day, then by name.
  auto rows = db.query(
      "SELECT name, input_amount, input_currency, category_id, owner_id "
      "FROM entries WHERE household_id = ? AND deleted_at IS NULL AND kind = 'expense' AND "
      "day >= ? GROUP BY name, input_amount, input_currency, category_id, owner_id "
      "HAVING COUNT(*) >= 2 ORDER BY COUNT(*) DESC, MAX(day) DESC, name LIMIT 8",
      {hid, since});
  if (!rows) return rows.error();
  const std::size_t name = rows->column("name"), amount = rows->column("input_amount"),
                    currency = rows->column("input_currency"),
                    category = rows->column("category_id"), owner = rows->column("owner_id");
  std::vector<Preset> out(rows->rows.size());
  for (std::size_t r = 0; r < out.size(); ++r) {
    out[r] = {.name = rows->take_text(r, name),
              .input_amount = rows->integer(r, amount),
              .input_currency = rows->take_text(r, currency),
              .category_id = rows->take(r, category),
              .owner_id = rows->take(r, owner)};
  }
  return out;
}

Result<std::vector<Sorted>> sorting_history(store::Database& db, const std::string& hid) {
  // The inner query takes the 2000 newest sorted expenses before grouping, so older entries never
  // count; a folded name sent three times to one category and once to another gives two rows, with
  // counts 3 and 1.
  auto rows = db.query(
      "SELECT name_folded, category_id, COUNT(*) AS n FROM (SELECT name_folded, category_id "
      "FROM entries WHERE household_id = ? AND kind = 'expense' AND category_id IS NOT NULL AND "
      "deleted_at IS NULL ORDER BY day DESC, created_at DESC LIMIT 2000) recent "
      "GROUP BY name_folded, category_id",
      {hid});
  if (!rows) return rows.error();
  const std::size_t name = rows->column("name_folded"), category = rows->column("category_id"),
                    n = rows->column("n");
  std::vector<Sorted> out(rows->rows.size());
  for (std::size_t r = 0; r < out.size(); ++r) {
    out[r] = {rows->take_text(r, name), rows->take_text(r, category), rows->integer(r, n)};
  }
  return out;
}

// Sums a month's live entries per kind and category, reading the household's currency and budget
// in the same statement.
Result<MonthSums> month(store::Database& db, const std::string& hid, const std::string& month) {
  // Each amount is summed as its parts above and below 10^9: neither part's sum can leave
  // the 64-bit range on either engine (SQLite would fail, PostgreSQL answer a NUMERIC out of
  // it), and the parts join exactly here.
  auto rows = db.query(
      "SELECT h.currency AS currency, h.monthly_budget AS budget, e.kind AS kind, "
      "e.category_id AS category_id, SUM(e.amount / 1000000000) AS high, "
      "SUM(e.amount % 1000000000) AS low, COUNT(e.id) AS n FROM households h LEFT JOIN entries e "
      "ON e.household_id = h.id AND e.month = ? AND e.deleted_at IS NULL WHERE h.id = ? "
      "GROUP BY h.currency, h.monthly_budget, e.kind, e.category_id",
      {month, hid});
  if (!rows) return rows.error();
  // The LEFT JOIN yields at least one row whenever the household exists, so no rows at all means
  // there is no such household.
  if (rows->empty()) return not_found("No such household");
  const std::size_t currency = rows->column("currency"), budget = rows->column("budget"),
                    kind = rows->column("kind"), category = rows->column("category_id"),
                    high = rows->column("high"), low = rows->column("low"), n = rows->column("n");
  MonthSums out;
  // Currency and budget are part of the grouping and equal on every row, so row 0 supplies them.
  out.currency = rows->text(0, currency);
  if (!rows->is_null(0, budget)) out.budget = rows->integer(0, budget);
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    if (rows->is_null(r, kind)) continue;  // no entries at all
    MonthLine line;
    line.kind = rows->take_text(r, kind);
    line.category_id = rows->take(r, category);
    // The high sum is widened before the multiplication, so the product cannot overflow 64 bits.
    line.sum = static_cast<WideSum>(rows->integer(r, high)) * 1'000'000'000 + rows->integer(r, low);
    line.count = rows->integer(r, n);
    out.lines.push_back(std::move(line));
  }
  return out;
}

Result<std::vector<Line>> lines(store::Connection& c, const std::string& hid,
                                const std::string& from, const std::string& to) {
  // Ordering by day and then id gives the same order for the same data every time.
  auto rows = c.query(
      "SELECT kind, amount, category_id, owner_id, day, fixed_id FROM entries WHERE "
      "household_id = ? AND deleted_at IS NULL AND day >= ? AND day <= ? ORDER BY day, id",
      {hid, from, to});
  if (!rows) return rows.error();
  const std::size_t kind = rows->column("kind"), amount = rows->column("amount"),
                    category = rows->column("category_id"), owner = rows->column("owner_id"),
                    day = rows->column("day"), fixed = rows->column("fixed_id");
  std::vector<Line> out(rows->rows.size());
  for (std::size_t r = 0; r < out.size(); ++r) {
    out[r] = {.kind = rows->take_text(r, kind),
              .amount = rows->integer(r, amount),
              .category_id = rows->take(r, category),
              .owner_id = rows->take(r, owner),
              .day = rows->take_text(r, day),
              .fixed_id = rows->take(r, fixed)};
  }
  return out;
}

Result<std::int64_t> unsorted_count(store::Connection& c, const std::string& hid) {
  // The same condition as list's unsorted filter, so this count matches what that filter lists.
  auto r = c.query(
      "SELECT COUNT(*) AS n FROM entries WHERE household_id = ? AND deleted_at IS NULL AND "
      "kind = 'expense' AND category_id IS NULL",
      {hid});
  if (!r) return r.error();
  return r->integer(0, r->column("n"));
}

Status recategorise(store::Connection& c, const std::string& hid, const std::string& from,
                    const store::Value& to) {
  // There is no deleted_at filter, so deleted entries move too and none keep a category that is
  // being removed; a null `to` leaves them unsorted.
  return status_of(
      c.query("UPDATE entries SET category_id = ? WHERE household_id = ? AND category_id = ?",
              {to, hid, from}));
}

Status remove_owned(store::Connection& c, const std::string& hid, const std::string& user_id) {
  // A hard DELETE, which also removes soft-deleted entries of that owner.
  return status_of(
      c.query("DELETE FROM entries WHERE household_id = ? AND owner_id = ?", {hid, user_id}));
}

Result<bool> record_occurrence(store::Connection& c, const std::string& hid, const Occurrence& o) {
  // The occurrence is keyed by fixed_id together with its day in fixed_occurrence; a fixed cost's
  // entry has no time and a NULL memo folded as empty. Under ON CONFLICT DO NOTHING, a clash with
  // any unique key writes nothing and gives false.
  auto ins = c.query(
      "INSERT INTO entries (id, household_id, kind, name, name_folded, memo, memo_folded, "
      "amount, input_amount, input_currency, category_id, owner_id, recorded_by, day, month, "
      "time, fixed_id, fixed_occurrence, created_at) VALUES (?, ?, 'expense', ?, ?, NULL, '', "
      "?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?) ON CONFLICT DO NOTHING",
      {random_uuid(), hid, o.name, fold_text(o.name), std::to_string(o.amount),
       std::to_string(o.input_amount), o.input_currency, o.category, o.owner, o.recorded_by, o.day,
       o.day.substr(0, 7), o.fixed_id, o.day, std::to_string(o.created_micros)});
  if (!ins) return ins.error();
  return ins->affected > 0;
}

Status reconvert(store::Connection& c, const std::string& hid, const std::string& currency,
                 const fx::RateTable& rates, const std::string& today) {
  // A dated pass over every entry of the household, deleted ones included: each is converted at
  // the rate of its own day.
  return ledger::reconvert(
      c, rates,
      {"SELECT id, input_amount AS typed_amount, input_currency AS typed_currency, day FROM "
       "entries WHERE household_id = ?",
       "UPDATE entries SET amount = ? WHERE id = ? AND household_id = ?", true},
      hid, currency, today);
}

}  // namespace bilvaro::ledger::entries
