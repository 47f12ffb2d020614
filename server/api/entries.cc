// /entries: lists, create, patch one or many, delete, restore, presets.
#include <cstdio>
#include <set>

#include "api/cursor.h"
#include "api/data_api.h"
#include "api/recalc.h"
#include "api/respond.h"
#include "api/suggest.h"
#include "util/crypto.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

namespace {

constexpr const char* kColumns =
    "id, kind, name, memo, amount, input_amount, input_currency, category_id, owner_id, "
    "recorded_by, day, time, fixed_id, created_at, name_folded";

std::string placeholders(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += i ? ", ?" : "?";
  return s;
}

json::value nullable(const store::Rows& rows, std::size_t r, std::size_t c) {
  return rows.is_null(r, c) ? json::value(nullptr) : json::value(rows.text(r, c));
}

// Entries are written straight to JSON text: month lists run to hundreds of records, and
// building a tree of values for each first costs more than the query.
void write_string(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t run = 0;  // start of the characters not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c != '"' && c != '\\' && c >= 0x20) continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    }
  }
  out.append(text.substr(run));
  out.push_back('"');
}

void write_nullable(std::string& out, const store::Rows& rows, std::size_t r, std::size_t c) {
  if (rows.is_null(r, c)) {
    out += "null";
  } else {
    write_string(out, rows.text(r, c));
  }
}

void write_entry(std::string& out, const store::Rows& rows, std::size_t r,
                 const fx::Currency& household, const std::vector<std::string>& suggested) {
  out += "{\"id\":";
  write_string(out, rows.text(r, 0));
  out += ",\"kind\":";
  write_string(out, rows.text(r, 1));
  out += ",\"name\":";
  write_string(out, rows.text(r, 2));
  out += ",\"memo\":";
  write_nullable(out, rows, r, 3);
  out += ",\"amount\":";
  out += to_json_text(fx::amount_json(rows.integer(r, 4), household));
  out += ",\"categoryId\":";
  write_nullable(out, rows, r, 7);
  out += ",\"ownerId\":";
  write_nullable(out, rows, r, 8);
  out += ",\"recordedById\":";
  write_string(out, rows.text(r, 9));
  out += ",\"date\":";
  write_string(out, rows.text(r, 10));
  out += ",\"time\":";
  write_nullable(out, rows, r, 11);
  out += ",\"fixedId\":";
  write_nullable(out, rows, r, 12);
  out += ",\"original\":";
  const std::string& input_currency = rows.text(r, 6);
  auto c = fx::find_currency(input_currency);
  if (input_currency != household.code && c) {
    out +=
        "{\"amount\":" + to_json_text(fx::amount_json(rows.integer(r, 5), *c)) + ",\"currency\":";
    write_string(out, input_currency);
    out += "}";
  } else {
    out += "null";
  }
  if (!suggested.empty()) {
    out += ",\"suggestedCategoryIds\":[";
    for (std::size_t i = 0; i < suggested.size(); ++i) {
      if (i) out.push_back(',');
      write_string(out, suggested[i]);
    }
    out.push_back(']');
  }
  out.push_back('}');
}

// Suggestions for the unsorted expenses among `rows`, one list per row (empty for others).
Result<std::vector<std::vector<std::string>>> suggestions_for(Call& call, const store::Rows& rows) {
  std::vector<std::vector<std::string>> out(rows.rows.size());
  bool any = false;
  for (std::size_t r = 0; r < rows.rows.size(); ++r) {
    any = any || (rows.text(r, 1) == "expense" && rows.is_null(r, 7));
  }
  if (!any) return out;
  const std::string& hid = call.household->id;
  // The household's most recent 2000 sorted expenses are its history: enough to know its
  // habits, and a bounded cost per list however long the ledger grows.
  auto history = call.db.query(
      "SELECT name_folded, category_id, COUNT(*) FROM (SELECT name_folded, category_id FROM "
      "entries WHERE household_id = ? AND kind = 'expense' AND category_id IS NOT NULL AND "
      "deleted_at IS NULL ORDER BY day DESC, created_at DESC LIMIT 2000) recent "
      "GROUP BY name_folded, category_id",
      {hid});
  if (!history) return history.error();
  auto cats = call.db.query(
      "SELECT id, name FROM categories WHERE household_id = ? AND kind = 'expense' "
      "ORDER BY position, created_at",
      {hid});
  if (!cats) return cats.error();
  std::vector<HistoryRow> h;
  for (std::size_t r = 0; r < history->rows.size(); ++r) {
    h.push_back({history->text(r, 0), history->text(r, 1), history->integer(r, 2)});
  }
  std::vector<CategoryRef> c;
  for (std::size_t r = 0; r < cats->rows.size(); ++r) {
    c.push_back({cats->text(r, 0), cats->text(r, 1)});
  }
  for (std::size_t r = 0; r < rows.rows.size(); ++r) {
    if (rows.text(r, 1) == "expense" && rows.is_null(r, 7)) {
      out[r] = suggest_categories(rows.text(r, 2), h, c);
    }
  }
  return out;
}

// The JSON array of the entries in `rows`, suggestions included.
Result<std::string> entries_text(Call& call, const store::Rows& rows) {
  auto suggested = suggestions_for(call, rows);
  if (!suggested) return suggested.error();
  auto currency = call.currency();
  std::string out = "[";
  out.reserve(rows.rows.size() * 300);
  for (std::size_t r = 0; r < rows.rows.size(); ++r) {
    if (r) out.push_back(',');
    write_entry(out, rows, r, currency, (*suggested)[r]);
  }
  out.push_back(']');
  return out;
}

Result<store::Rows> load_entry(store::Database& db, const std::string& hid, const std::string& id) {
  auto rows = db.query(std::string("SELECT ") + kColumns +
                           " FROM entries WHERE household_id = ? AND id = ? AND deleted_at IS NULL",
                       {hid, id});
  if (!rows) return rows.error();
  if (rows->empty()) return not_found("No such entry");
  return rows;
}

Response answer_entry(Call& call, const std::string& id) {
  auto rows = load_entry(call.db, call.household->id, id);
  if (!rows) return fail(rows.error());
  auto text = entries_text(call, *rows);
  if (!text) return fail(text.error());
  // The one record of the array.
  return ok_text(text->substr(1, text->size() - 2), std::nullopt, false);
}

// Checks that `id` is a member of the household.
bool is_member(Call& call, const std::string& id) {
  auto r = call.db.query("SELECT 1 FROM household_members WHERE household_id = ? AND user_id = ?",
                         {call.household->id, id});
  return r && !r->empty();
}

bool is_category(Call& call, const std::string& id) {
  auto r = call.db.query("SELECT 1 FROM categories WHERE household_id = ? AND id = ?",
                         {call.household->id, id});
  return r && !r->empty();
}

// The fields an entry may be written with; each is set when the body holds it.
struct EntryFields {
  std::optional<std::string> kind, name, currency, date;
  std::optional<store::Value> memo, category, owner;
  std::optional<std::int64_t> amount;  // in `currency`, or the household's when absent
};

void read_entry_fields(Call& call, const json::object& body, EntryFields& f, Problems& problems) {
  if (auto* v = body.if_contains("kind"))
    f.kind = read_choice(*v, "kind", {"expense", "income", "saving"}, problems);
  if (auto* v = body.if_contains("name")) f.name = read_text(*v, "name", {1, 100}, problems);
  if (auto* v = body.if_contains("memo")) {
    if (v->is_null()) {
      f.memo = store::Value();
    } else if (auto m = read_text(*v, "memo", {0, 500}, problems)) {
      f.memo = m->empty() ? store::Value() : store::Value(*m);
    }
  }
  read_typed_amount(body, call.household->currency, f.amount, f.currency, problems);
  if (auto* v = body.if_contains("categoryId")) {
    if (v->is_null()) {
      f.category = store::Value();
    } else if (auto id = read_id(*v, "categoryId", problems)) {
      if (is_category(call, *id)) {
        f.category = store::Value(*id);
      } else {
        problems.add("categoryId names no category of this household");
      }
    }
  }
  if (auto* v = body.if_contains("ownerId")) {
    if (v->is_null()) {
      f.owner = store::Value();
    } else if (auto id = read_id(*v, "ownerId", problems)) {
      if (is_member(call, *id)) {
        f.owner = store::Value(*id);
      } else {
        problems.add("ownerId names no member of this household");
      }
    }
  }
  if (auto* v = body.if_contains("date")) {
    if (!v->is_string() || !parse_day(v->get_string())) {
      problems.add("date must be a real date written YYYY-MM-DD");
    } else {
      f.date = std::string(v->get_string());
    }
  }
}

std::string like_pattern(std::string_view text) {
  std::string p = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') p.push_back('\\');
    p.push_back(c);
  }
  return p + "%";
}

}  // namespace

Response list_entries(Call& call) {
  const auto& req = call.request;
  Problems problems;
  std::string where = " WHERE household_id = ? AND deleted_at IS NULL";
  store::Params params{call.household->id};
  int limit = 200;
  auto month = req.query_param("month");
  auto unsorted = req.query_param("unsorted");
  auto q = req.query_param("q");
  if (month) {
    if (!parse_month(*month)) {
      problems.add("month must be a real month written YYYY-MM");
    } else {
      where += " AND month = ?";
      params.push_back(*month);
      limit = 500;
    }
  }
  if (unsorted && *unsorted != "false") {
    if (*unsorted != "true") {
      problems.add("unsorted must be true or false");
    } else {
      where += " AND kind = 'expense' AND category_id IS NULL";
    }
  }
  if (q) {
    std::string text = fold_text(trim(*q));
    if (text.empty() || code_points(text) > 100 || !http::valid_utf8(text)) {
      problems.add("q must be 1 to 100 characters");
    } else {
      where += " AND (name_folded LIKE ? ESCAPE '\\' OR memo_folded LIKE ? ESCAPE '\\')";
      params.push_back(like_pattern(text));
      params.push_back(like_pattern(text));
      limit = 50;
    }
  }
  if (auto l = req.query_param("limit")) {
    bool digits =
        !l->empty() && l->size() <= 4 && l->find_first_not_of("0123456789") == std::string::npos;
    int n = digits ? std::stoi(*l) : 0;
    if (n < 1 || n > 1000) {
      problems.add("limit must be a whole number from 1 to 1000");
    } else {
      limit = n;
    }
  }
  if (auto c = req.query_param("cursor"); c && !c->empty()) {
    auto key = decode_cursor(*c);
    if (!key || key->day.empty()) {
      problems.add("cursor is not a cursor of this list");
    } else {
      where += " AND (day < ? OR (day = ? AND (created_at < ? OR (created_at = ? AND id < ?))))";
      std::string created = std::to_string(key->created);
      params.insert(params.end(), {key->day, key->day, created, created, key->id});
    }
  }
  if (!problems.empty()) return invalid(problems);
  std::string key = list_key(where, params, limit);
  if (auto hit = call.lists.get(key, call.household->data_version)) {
    return Response::json(200, std::move(*hit));
  }
  auto rows = call.db.query(std::string("SELECT ") + kColumns + " FROM entries" + where +
                                " ORDER BY day DESC, created_at DESC, id DESC LIMIT " +
                                std::to_string(limit + 1),
                            params);
  if (!rows) return fail(rows.error());
  std::optional<std::string> next;
  if (rows->rows.size() > static_cast<std::size_t>(limit)) {
    rows->rows.resize(limit);
    std::size_t last = limit - 1;
    next = encode_cursor({rows->text(last, 10), rows->integer(last, 13), rows->text(last, 0)});
  }
  auto text = entries_text(call, *rows);
  if (!text) return fail(text.error());
  Response response = ok_text(*text, next, true);
  call.lists.put(key, call.household->data_version, response.body);
  return response;
}

Response create_entry(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(
      *body,
      {"kind", "name", "memo", "amount", "currency", "categoryId", "ownerId", "date", "clientId"},
      problems);
  for (const char* required : {"kind", "name", "amount", "date"}) {
    if (!body->if_contains(required)) problems.add(std::string(required) + " is required");
  }
  EntryFields f;
  read_entry_fields(call, *body, f, problems);
  store::Value client_id;
  if (auto* v = body->if_contains("clientId")) {
    bool good = v->is_string() && !v->get_string().empty() && v->get_string().size() <= 64;
    if (good) {
      for (char c : v->get_string()) {
        good = good && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                        (c >= 'A' && c <= 'Z') || c == '-' || c == '_');
      }
    }
    if (!good) {
      problems.add("clientId must be 1 to 64 letters, digits, '-' or '_'");
    } else {
      client_id = std::string(v->get_string());
    }
  }
  if (!problems.empty()) return invalid(problems);
  const std::string& hid = call.household->id;
  auto existing = [&]() -> std::optional<std::string> {
    if (!client_id) return std::nullopt;
    auto r = call.db.query("SELECT id FROM entries WHERE household_id = ? AND client_id = ?",
                           {hid, *client_id});
    if (!r || r->empty()) return std::nullopt;
    return r->text(0, 0);
  };
  // The same clientId again is the same entry: the first answer is repeated.
  if (auto id = existing()) return answer_entry(call, *id);
  auto amount =
      to_household_amount(call.db, *f.amount, *f.currency, call.household->currency, *f.date);
  if (!amount) return fail(amount.error());
  std::string id = random_uuid();
  std::string memo = f.memo && *f.memo ? **f.memo : "";
  auto inserted = call.writes.write(
      {{"INSERT INTO entries (id, household_id, kind, name, name_folded, memo, memo_folded, "
        "amount, "
        "input_amount, input_currency, category_id, owner_id, recorded_by, day, month, time, "
        "client_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, hid, *f.kind, *f.name, fold_text(*f.name), f.memo ? *f.memo : store::Value(),
         fold_text(memo), std::to_string(*amount), std::to_string(*f.amount), *f.currency,
         f.category ? *f.category : store::Value(), f.owner ? *f.owner : store::Value(),
         call.caller.user_id, *f.date, f.date->substr(0, 7), call.local().hhmm, client_id,
         std::to_string(call.micros())}},
       {kBumpDataVersion, {hid}}});
  if (!inserted) {
    if (inserted.error().code == "constraint_violation") {
      if (auto id2 = existing()) return answer_entry(call, *id2);
    }
    return fail(inserted.error());
  }
  // Answer from what was written: the row as a read would return it.
  store::Rows written;
  written.rows.push_back(
      {id, *f.kind, *f.name, f.memo ? *f.memo : store::Value(), std::to_string(*amount),
       std::to_string(*f.amount), *f.currency, f.category ? *f.category : store::Value(),
       f.owner ? *f.owner : store::Value(), call.caller.user_id, *f.date, call.local().hhmm,
       store::Value(), std::to_string(call.micros()), fold_text(*f.name)});
  auto text = entries_text(call, written);
  if (!text) return fail(text.error());
  return ok_text(std::string_view(*text).substr(1, text->size() - 2), std::nullopt, false);
}

Response patch_entry(Call& call, const std::string& id) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body,
                 {"kind", "name", "memo", "amount", "currency", "categoryId", "ownerId", "date"},
                 problems);
  EntryFields f;
  read_entry_fields(call, *body, f, problems);
  if (!problems.empty()) return invalid(problems);
  const std::string& hid = call.household->id;
  auto current = load_entry(call.db, hid, id);
  if (!current) return fail(current.error());
  std::string date = f.date ? *f.date : current->text(0, 10);
  std::int64_t input = f.amount ? *f.amount : current->integer(0, 5);
  std::string input_currency = f.currency ? *f.currency : current->text(0, 6);
  auto amount = to_household_amount(call.db, input, input_currency, call.household->currency, date);
  if (!amount) return fail(amount.error());
  std::string name = f.name ? *f.name : current->text(0, 2);
  store::Value memo = f.memo ? *f.memo : current->rows[0][3];
  // The change and the raise of the data version commit together.
  auto r = call.writes.write(
      {{"UPDATE entries SET kind = ?, name = ?, name_folded = ?, memo = ?, memo_folded = ?, "
        "amount = ?, input_amount = ?, input_currency = ?, category_id = ?, owner_id = ?, day = ?, "
        "month = ? WHERE household_id = ? AND id = ? AND deleted_at IS NULL",
        {f.kind ? *f.kind : current->text(0, 1), name, fold_text(name), memo,
         fold_text(memo ? *memo : ""), std::to_string(*amount), std::to_string(input),
         input_currency, f.category ? *f.category : current->rows[0][7],
         f.owner ? *f.owner : current->rows[0][8], date, date.substr(0, 7), hid, id}},
       {kBumpDataVersion, {hid}}});
  if (!r) return fail(r.error());
  return answer_entry(call, id);
}

Response patch_entries(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"ids", "patch"}, problems);
  std::optional<std::vector<std::string>> ids;
  if (auto* v = body->if_contains("ids")) {
    ids = read_ids(*v, "ids", 1000, problems);
  } else {
    problems.add("ids is required");
  }
  EntryFields f;
  auto* patch = body->if_contains("patch");
  if (!patch || !patch->is_object()) {
    problems.add("patch must be an object with categoryId and/or ownerId");
  } else {
    refuse_unknown(patch->get_object(), {"categoryId", "ownerId"}, problems);
    if (patch->get_object().empty()) problems.add("patch must hold categoryId and/or ownerId");
    read_entry_fields(call, patch->get_object(), f, problems);
  }
  if (!problems.empty()) return invalid(problems);
  const std::string& hid = call.household->id;
  Status s = call.db.transaction([&](store::Connection& c) -> Status {
    std::string set;
    store::Params params;
    if (f.category) {
      set += "category_id = ?";
      params.push_back(*f.category);
    }
    if (f.owner) {
      set += set.empty() ? "owner_id = ?" : ", owner_id = ?";
      params.push_back(*f.owner);
    }
    params.push_back(hid);
    params.insert(params.end(), ids->begin(), ids->end());
    auto r = c.query("UPDATE entries SET " + set +
                         " WHERE household_id = ? AND deleted_at IS NULL AND id IN (" +
                         placeholders(ids->size()) + ")",
                     params);
    if (!r) return r.error();
    // Every id must be a live entry of this household; otherwise nothing changes.
    if (r->affected != static_cast<std::int64_t>(ids->size())) return not_found("No such entry");
    auto bumped = c.query(kBumpDataVersion, {hid});
    return bumped ? Status() : Status(bumped.error());
  });
  return s ? ok(nullptr) : fail(s.error());
}

namespace {

Response set_deleted(Call& call, bool deleted) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"ids"}, problems);
  std::optional<std::vector<std::string>> ids;
  if (auto* v = body->if_contains("ids")) {
    ids = read_ids(*v, "ids", 1000, problems);
  } else {
    problems.add("ids is required");
  }
  if (!problems.empty()) return invalid(problems);
  const std::string& hid = call.household->id;
  Status s = call.db.transaction([&](store::Connection& c) -> Status {
    store::Params params{hid};
    params.insert(params.end(), ids->begin(), ids->end());
    std::string in = " household_id = ? AND id IN (" + placeholders(ids->size()) + ")";
    auto found = c.query("SELECT COUNT(*) FROM entries WHERE" + in, params);
    if (!found) return found.error();
    if (found->integer(0, 0) != static_cast<std::int64_t>(ids->size()))
      return not_found("No such entry");
    store::Params set_params{deleted ? store::Value(std::to_string(call.micros()))
                                     : store::Value()};
    set_params.insert(set_params.end(), params.begin(), params.end());
    // Deleting keeps the first deletion time; restoring clears it.
    auto r = c.query(std::string("UPDATE entries SET deleted_at = ? WHERE") + in +
                         (deleted ? " AND deleted_at IS NULL" : ""),
                     set_params);
    if (!r) return r.error();
    auto bumped = c.query(kBumpDataVersion, {hid});
    return bumped ? Status() : Status(bumped.error());
  });
  return s ? ok(nullptr) : fail(s.error());
}

}  // namespace

Response delete_entries(Call& call) { return set_deleted(call, true); }
Response restore_entries(Call& call) { return set_deleted(call, false); }

// Presets: expenses the household wrote at least twice in the last 180 days with the same
// name, typed amount, currency, category and owner; the most frequent first.
Response list_presets(Call& call) {
  const std::string& hid = call.household->id;
  Day today = call.local().day;
  auto rows = call.db.query(
      "SELECT name, input_amount, input_currency, category_id, owner_id, COUNT(*), MAX(day) "
      "FROM entries WHERE household_id = ? AND deleted_at IS NULL AND kind = 'expense' AND day >= "
      "? "
      "GROUP BY name, input_amount, input_currency, category_id, owner_id HAVING COUNT(*) >= 2 "
      "ORDER BY COUNT(*) DESC, MAX(day) DESC, name LIMIT 8",
      {hid, day_key(add_days(today, -180))});
  if (!rows) return fail(rows.error());
  json::array list;
  auto hc = call.currency();
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    std::string cur = rows->text(r, 2);
    auto amount =
        to_household_amount(call.db, rows->integer(r, 1), cur, hc.code.data(), day_key(today));
    if (!amount) return fail(amount.error());
    json::value original = nullptr;
    if (cur != hc.code) {
      original =
          json::object{{"amount", fx::amount_json(rows->integer(r, 1), *fx::find_currency(cur))},
                       {"currency", cur}};
    }
    list.push_back(json::object{{"name", rows->text(r, 0)},
                                {"amount", fx::amount_json(*amount, hc)},
                                {"original", std::move(original)},
                                {"categoryId", nullable(*rows, r, 3)},
                                {"ownerId", nullable(*rows, r, 4)}});
  }
  return ok(std::move(list));
}

}  // namespace bilvaro::api
