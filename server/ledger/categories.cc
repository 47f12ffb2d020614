/*
 * Keeps a household's categories: it creates the default set and lists categories by kind and then
 * position. It also creates, renames, re-icons, budgets, reorders, merges and deletes them, and
 * reconverts budgets into a new currency. Each write runs in a transaction that first takes the
 * household's lock. A name is checked against the household's other categories, and a
 * unique-constraint failure is reported as the same DUPLICATE_NAME conflict. Positions count
 * within a kind, and removal first moves the category's entries and fixed costs to another
 * category or to none.
 */
#include "ledger/categories.h"

#include <array>
#include <string_view>

#include "fx/money.h"
#include "ledger/entries.h"
#include "ledger/errors.h"
#include "ledger/fixed_costs.h"
#include "ledger/household.h"
#include "ledger/reconversion.h"
#include "ledger/statements.h"
#include "util/crypto.h"

namespace bilvaro::ledger::categories {

namespace {

Error duplicate_name() {
  return {Fault::conflict, "DUPLICATE_NAME", "A category of this name already exists"};
}

// `except_id` lets a rename ignore the category itself; in create it is the new id, which matches
// no row yet.
Status name_free(store::Connection& c, const std::string& hid, const std::string& name,
                 const std::string& except_id) {
  auto r = c.query("SELECT 1 FROM categories WHERE household_id = ? AND name = ? AND id <> ?",
                   {hid, name, except_id});
  if (!r) return r.error();
  return r->empty() ? Status() : Status(duplicate_name());
}

// A constraint violation from the write is reported as a duplicate name, covering a clash that
// name_free did not see; other errors pass through unchanged.
Status unique_write(const Result<store::Rows>& r) {
  if (r) return {};
  return r.error().code == "constraint_violation" ? Status(duplicate_name()) : Status(r.error());
}

Error no_category() { return not_found("No such category"); }

struct DefaultCategory {
  const char* name;
  const char* kind;
  const char* icon;
};

// The categories every household starts with, by kind, in this order.
constexpr std::array<DefaultCategory, 25> kDefaultCategories{{
    {"식비", "expense", "food"},        {"카페/간식", "expense", "cafe"},
    {"마트/장보기", "expense", "cart"}, {"교통", "expense", "car"},
    {"온라인쇼핑", "expense", "box"},   {"생활/공과금", "expense", "receipt"},
    {"주거/통신", "expense", "home"},   {"문화/여가", "expense", "film"},
    {"의료/건강", "expense", "health"}, {"뷰티/미용", "expense", "sparkle"},
    {"교육", "expense", "school"},      {"여행/숙박", "expense", "plane"},
    {"반려동물", "expense", "paw"},     {"경조사", "expense", "gift"},
    {"기타", "expense", "tag"},         {"급여", "income", "card"},
    {"용돈", "income", "coin"},         {"이자/투자수익", "income", "chart"},
    {"상여금", "income", "gift"},       {"환급/지원금", "income", "receipt"},
    {"예적금", "saving", "bank"},       {"투자", "saving", "chart"},
    {"비상금", "saving", "umbrella"},   {"목돈 모으기", "saving", "piggy"},
    {"연금", "saving", "leaf"},
}};

}  // namespace

Result<bool> exists(store::Connection& c, const std::string& hid, const std::string& id) {
  auto r = c.query("SELECT 1 FROM categories WHERE household_id = ? AND id = ?", {hid, id});
  if (!r) return r.error();
  return !r->empty();
}

Status create_defaults(store::Connection& c, const std::string& hid, std::int64_t now_micros) {
  // One counter per kind, so each kind's positions start at 0: 0 to 14 for expenses and 0 to 4 for
  // income and for saving.
  int position[3] = {0, 0, 0};
  for (const auto& d : kDefaultCategories) {
    // Any kind other than expense or income shares the saving counter.
    int k = std::string_view(d.kind) == "expense"  ? 0
            : std::string_view(d.kind) == "income" ? 1
                                                   : 2;
    auto r = c.query(
        "INSERT INTO categories (id, household_id, name, kind, icon, position, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {random_uuid(), hid, std::string(d.name), std::string(d.kind), std::string(d.icon),
         std::to_string(position[k]++), std::to_string(now_micros)});
    if (!r) return r.error();
  }
  return {};
}

namespace {

// Ties in kind and position fall back to creation time and then id, so the order is fully
// determined.
constexpr const char* kListSql =
    "SELECT id, name, icon, kind, budget FROM categories WHERE household_id = ? ORDER BY "
    "CASE kind WHEN 'expense' THEN 0 WHEN 'income' THEN 1 ELSE 2 END, position, created_at, id";

// The categories of a SELECT of id, name, icon, kind and budget.
Result<std::vector<Category>> categories_of(Result<store::Rows> rows) {
  // take_text moves each text out of the rows, which are held by value here; a null budget becomes
  // no budget.
  if (!rows) return rows.error();
  const std::size_t id = rows->column("id"), name = rows->column("name"),
                    icon = rows->column("icon"), kind = rows->column("kind"),
                    budget = rows->column("budget");
  std::vector<Category> out(rows->rows.size());
  for (std::size_t r = 0; r < out.size(); ++r) {
    out[r] = {.id = rows->take_text(r, id),
              .name = rows->take_text(r, name),
              .icon = rows->take_text(r, icon),
              .kind = rows->take_text(r, kind),
              .budget = rows->is_null(r, budget) ? std::nullopt
                                                 : std::optional(rows->integer(r, budget))};
  }
  return out;
}

}  // namespace

Result<std::vector<Category>> list(store::Database& db, const std::string& hid) {
  return categories_of(db.query(kListSql, {hid}));
}

Result<std::vector<Category>> list(store::Connection& c, const std::string& hid) {
  return categories_of(c.query(kListSql, {hid}));
}

Result<std::vector<Category>> expenses(store::Database& db, const std::string& hid) {
  // Only expense categories, in position order, with no id tiebreak unlike kListSql.
  return categories_of(
      db.query("SELECT id, name, icon, kind, budget FROM categories WHERE household_id = ? AND "
               "kind = 'expense' ORDER BY position, created_at",
               {hid}));
}

Result<std::string> create(store::Database& db, const std::string& hid, const std::string& name,
                           const std::string& kind, const std::string& icon,
                           std::int64_t now_micros) {
  std::string id = random_uuid();
  Status s = db.transaction([&](store::Connection& c) -> Status {
    // Names decide the suggestions shown with unsorted entries.
    if (auto h = lock(c, hid, true); !h) return h.error();
    if (auto free = name_free(c, hid, name, id); !free) return free;
    // The new category goes last in its kind: one past the highest position, or 0 when the kind
    // has none.
    auto next = c.query(
        "SELECT COALESCE(MAX(position), -1) + 1 AS position FROM categories WHERE "
        "household_id = ? AND kind = ?",
        {hid, kind});
    if (!next) return next.error();
    const std::string& position = next->text(0, next->column("position"));
    // The name check and the insert run under the same lock, and unique_write still maps a
    // constraint failure to DUPLICATE_NAME.
    return unique_write(
        c.query("INSERT INTO categories (id, household_id, name, kind, icon, position, created_at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)",
                {id, hid, name, kind, icon, position, std::to_string(now_micros)}));
  });
  if (!s) return s.error();
  return id;
}

Status update(store::Database& db, const std::string& hid, const std::string& id,
              const Change& change) {
  return db.transaction([&](store::Connection& c) -> Status {
    auto h = lock(c, hid, true);
    if (!h) return h.error();
    auto found = exists(c, hid, id);
    if (!found) return found.error();
    if (!*found) return no_category();
    // Each field present in the change is written on its own; absent fields keep their values.
    if (change.name) {
      if (auto free = name_free(c, hid, *change.name, id); !free) return free;
      auto r = c.query("UPDATE categories SET name = ? WHERE household_id = ? AND id = ?",
                       {*change.name, hid, id});
      if (auto s = unique_write(r); !s) return s;
    }
    if (change.icon) {
      auto r = c.query("UPDATE categories SET icon = ? WHERE household_id = ? AND id = ?",
                       {*change.icon, hid, id});
      if (!r) return r.error();
    }
    if (change.budget) {
      // Null is no budget; 0 is a budget of nothing, kept as 0.
      store::Value v;
      const auto& b = *change.budget;
      bool zero = (b.is_int64() && b.get_int64() == 0) || (b.is_uint64() && b.get_uint64() == 0) ||
                  (b.is_double() && b.get_double() == 0);
      if (zero) {
        // Unlike budget_amount, zero in any numeric form is stored as a budget of 0 rather than
        // none.
        v = "0";
      } else if (!b.is_null()) {
        auto parsed = fx::parse_amount(b, *fx::find_currency(h->currency));
        if (!parsed.error.empty()) return invalid("budget " + parsed.error);
        v = std::to_string(parsed.minor);
      }
      // budget_input mirrors budget, and budget_currency is set only when there is a budget; a
      // null budget clears all three, so reconvert skips the category.
      auto r = c.query(
          "UPDATE categories SET budget = ?, budget_input = ?, budget_currency = ? "
          "WHERE household_id = ? AND id = ?",
          {v, v, v ? store::Value(h->currency) : store::Value(), hid, id});
      if (!r) return r.error();
    }
    return {};
  });
}

namespace {

// Moves what is filed under `id` to `to` and removes the category, under the household's
// lock: an entry written concurrently either commits first (and is moved) or checks the
// category after it is gone (and is refused).
Status remove_into(store::Database& db, const std::string& hid, const std::string& id,
                   const std::optional<std::string>& into) {
  return db.transaction([&](store::Connection& c) -> Status {
    if (auto h = lock(c, hid, true); !h) return h.error();
    // Both the category and the target, when given, must exist in the household; otherwise not
    // found is returned before anything moves.
    for (const std::string* which : {&id, into ? &*into : nullptr}) {
      if (!which) continue;
      auto found = exists(c, hid, *which);
      if (!found) return found.error();
      if (!*found) return no_category();
    }
    // Without a target, the category's entries and fixed costs are left with no category.
    store::Value to = into ? store::Value(*into) : store::Value();
    // Entries and then fixed costs are moved before the delete, all in the one transaction.
    if (auto s = entries::recategorise(c, hid, id, to); !s) return s;
    if (auto s = fixed_costs::recategorise(c, hid, id, to); !s) return s;
    return status_of(
        c.query("DELETE FROM categories WHERE household_id = ? AND id = ?", {hid, id}));
  });
}

}  // namespace

Status merge(store::Database& db, const std::string& hid, const std::string& id,
             const std::string& into) {
  return remove_into(db, hid, id, into);
}

Status remove(store::Database& db, const std::string& hid, const std::string& id) {
  return remove_into(db, hid, id, std::nullopt);
}

Status order(store::Database& db, const std::string& hid, const std::vector<std::string>& ids) {
  return db.transaction([&](store::Connection& c) -> Status {
    if (auto h = lock(c, hid, false); !h) return h.error();
    // Each listed id takes its index as its position; an id not in this household fails with not
    // found, and unlisted categories keep their old positions.
    for (std::size_t i = 0; i < ids.size(); ++i) {
      auto r = c.query("UPDATE categories SET position = ? WHERE household_id = ? AND id = ?",
                       {std::to_string(i), hid, ids[i]});
      if (!r) return r.error();
      if (r->affected != 1) return no_category();
    }
    return {};
  });
}

Status reconvert(store::Connection& c, const std::string& hid, const std::string& currency,
                 const fx::RateTable& rates, const std::string& today) {
  // Only categories with a typed budget are reconverted: their budget is computed again from
  // budget_input in budget_currency, into `currency`.
  return ledger::reconvert(
      c, rates,
      {"SELECT id, budget_input AS typed_amount, budget_currency AS typed_currency FROM "
       "categories WHERE household_id = ? AND "
       "budget_input IS NOT NULL",
       "UPDATE categories SET budget = ? WHERE id = ? AND household_id = ?", false},
      hid, currency, today);
}

}  // namespace bilvaro::ledger::categories
