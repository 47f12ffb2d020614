// /entries: lists, create, patch one or many, delete, restore, presets.
#include "ledger/entries.h"

#include <cstdio>
#include <set>

#include "api/cursor.h"
#include "api/data_api.h"
#include "api/respond.h"
#include "api/suggest.h"
#include "fx/decimal.h"
#include "ledger/categories.h"
#include "ledger/household.h"
#include "ledger/notify.h"
#include "util/text.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;
namespace entries = ledger::entries;

namespace {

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
  auto history = entries::sorting_history(call.db, hid);
  if (!history) return history.error();
  auto cats = ledger::categories::expense_names(call.db, hid);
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

Response answer_entry(Call& call, const std::string& id) {
  auto rows = entries::get(call.db, call.household->id, id);
  if (!rows) return fail(rows.error());
  auto text = entries_text(call, *rows);
  if (!text) return fail(text.error());
  // The one record of the array.
  return ok_text(text->substr(1, text->size() - 2), std::nullopt, false);
}

// Reads the fields of an entry write. Whether the category and owner exist, and the amount
// in the currency that stands, the owner checks when it writes.
void read_entry_fields(Call& call, const json::object& body, entries::Fields& f,
                       Problems& problems) {
  if (auto* v = body.if_contains("kind"))
    f.kind = read_choice(*v, "kind", {"expense", "income", "saving"}, problems);
  if (auto* v = body.if_contains("name")) f.name = read_text(*v, "name", {1, 100}, problems);
  if (auto* v = body.if_contains("memo")) {
    if (v->is_null()) {
      f.memo = store::Value();
    } else if (auto m =
                   read_text(*v, "memo", {.min = 0, .max = 500, .multiline = true}, problems)) {
      f.memo = m->empty() ? store::Value() : store::Value(*m);
    }
  }
  std::optional<std::int64_t> amount;
  std::optional<std::string> currency;
  read_typed_amount(body, call.household->currency, amount, currency, problems);
  if (amount) {
    f.amount = entries::TypedAmount{body.at("amount"), std::nullopt};
    if (body.if_contains("currency")) f.amount->currency = currency;
  }
  for (auto [field, out] : {std::pair{"categoryId", &f.category}, std::pair{"ownerId", &f.owner}}) {
    auto* v = body.if_contains(field);
    if (!v) continue;
    if (v->is_null()) {
      *out = store::Value();
    } else if (auto id = read_id(*v, field, problems)) {
      *out = store::Value(*id);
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

}  // namespace

namespace {

// A list request as parsed: the query, and the key its answer is remembered under.
struct ListRequest {
  entries::ListQuery query;
  std::string key;
};

// The parsed request, or nullopt with the reasons in `problems`.
std::optional<ListRequest> parse_list_request(Call& call, Problems& problems) {
  const auto& req = call.request;
  ListRequest out;
  entries::ListQuery& query = out.query;
  int& limit = query.limit;
  auto month = req.query_param("month");
  auto unsorted = req.query_param("unsorted");
  auto q = req.query_param("q");
  if (month) {
    if (!parse_month(*month)) {
      problems.add("month must be a real month written YYYY-MM");
    } else {
      query.month = *month;
      limit = 500;
    }
  }
  if (unsorted && *unsorted != "false") {
    if (*unsorted != "true") {
      problems.add("unsorted must be true or false");
    } else {
      query.unsorted = true;
    }
  }
  if (q) {
    std::string text = fold_text(trim(*q));
    // A NUL would end the text early in the engines' LIKE and so match every entry.
    if (text.empty() || code_points(text) > 100 || !valid_utf8(text) ||
        text.find('\0') != std::string::npos) {
      problems.add("q must be 1 to 100 characters");
    } else {
      query.text = text;
      limit = 50;
    }
  }
  if (auto l = req.query_param("limit")) {
    auto n = fx::parse_scaled_decimal(*l, 0, 1000);
    if (n.fault != fx::DecimalFault::kNone || n.value < 1) {
      problems.add("limit must be a whole number from 1 to 1000");
    } else {
      limit = static_cast<int>(n.value);
    }
  }
  if (auto c = req.query_param("cursor"); c && !c->empty()) {
    auto key = decode_cursor(*c);
    if (!key || key->day.empty()) {
      problems.add("cursor is not a cursor of this list");
    } else {
      query.after = entries::ListQuery::After{key->day, key->created, key->id};
    }
  }
  if (!problems.empty()) return std::nullopt;
  // The key holds only what the parsed query means: the household, each filter and the page.
  store::Params parts{call.household->id, query.month, query.unsorted ? "unsorted" : "",
                      query.text};
  if (query.after) {
    parts.insert(parts.end(),
                 {query.after->day, std::to_string(query.after->created), query.after->id});
  }
  out.key = list_key("entries", parts, limit);
  return out;
}

}  // namespace

std::optional<Response> remembered_entries(Call& call) {
  Problems problems;
  auto parsed = parse_list_request(call, problems);
  if (!parsed) return std::nullopt;
  auto hit = call.lists.get(parsed->key, call.household->data_version);
  if (!hit) return std::nullopt;
  return Response::json(200, std::move(hit));
}

Response list_entries(Call& call) {
  Problems problems;
  auto parsed = parse_list_request(call, problems);
  if (!parsed) return invalid(problems);
  const entries::ListQuery& query = parsed->query;
  const int limit = query.limit;
  const std::string& key = parsed->key;
  if (auto hit = call.lists.get(key, call.household->data_version)) {
    return Response::json(200, std::move(hit));
  }
  auto rows = entries::list(call.db, call.household->id, query);
  if (!rows) return fail(rows.error());
  std::optional<std::string> next;
  if (rows->rows.size() > static_cast<std::size_t>(limit)) {
    rows->rows.resize(limit);
    std::size_t last = limit - 1;
    next = encode_cursor({rows->text(last, entries::kDay), rows->integer(last, entries::kCreatedAt),
                          rows->text(last, entries::kId)});
  }
  auto text = entries_text(call, *rows);
  if (!text) return fail(text.error());
  Response response = ok_text(*text, next, true);
  // Filed and answered as the same bytes.
  response.shared_body = std::make_shared<const std::string>(std::move(response.body));
  response.body.clear();
  call.lists.put(key, call.household->data_version, response.shared_body);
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
  entries::NewEntry e;
  read_entry_fields(call, *body, e.fields, problems);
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
      e.client_id = std::string(v->get_string());
    }
  }
  if (!problems.empty()) return invalid(problems);
  e.recorded_by = call.caller.user_id;
  e.now = call.now;
  e.zone = call.household->timezone;
  e.hhmm = call.local().hhmm;
  e.then = [&call](store::Connection& c, const ledger::Household& h) {
    return ledger::notify::entry_recorded(c, h, call.caller.user_id, call.now);
  };
  const std::string& hid = call.household->id;
  // A repeated client id answers the entry it recorded, as it stands (also once deleted:
  // the repeat is the same request, and neither restores nor duplicates it).
  auto rows = entries::create(call.writes, call.db, hid, e);
  if (!rows) return fail(rows.error());
  auto text = entries_text(call, *rows);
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
  entries::Fields f;
  read_entry_fields(call, *body, f, problems);
  if (!problems.empty()) return invalid(problems);
  if (auto s = entries::update(call.db, call.household->id, id, f); !s) return fail(s.error());
  after_change(ledger::notify::budgets(call.db, call.household->id, call.now));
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
  entries::Fields f;
  auto* patch = body->if_contains("patch");
  if (!patch || !patch->is_object()) {
    problems.add("patch must be an object with categoryId and/or ownerId");
  } else {
    refuse_unknown(patch->get_object(), {"categoryId", "ownerId"}, problems);
    if (patch->get_object().empty()) problems.add("patch must hold categoryId and/or ownerId");
    read_entry_fields(call, patch->get_object(), f, problems);
  }
  if (!problems.empty()) return invalid(problems);
  auto s = entries::assign(call.db, call.household->id, *ids, f);
  if (!s) return fail(s.error());
  after_change(ledger::notify::budgets(call.db, call.household->id, call.now));
  return ok(nullptr);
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
  auto s = entries::set_deleted(call.db, call.household->id, *ids, deleted, call.micros());
  if (!s) return fail(s.error());
  if (!deleted) after_change(ledger::notify::budgets(call.db, call.household->id, call.now));
  return ok(nullptr);
}

}  // namespace

Response delete_entries(Call& call) { return set_deleted(call, true); }
Response restore_entries(Call& call) { return set_deleted(call, false); }

// Presets: expenses the household wrote at least twice in the last 180 days with the same
// name, typed amount, currency, category and owner; the most frequent first.
Response list_presets(Call& call) {
  const std::string& hid = call.household->id;
  Day today = call.local().day;
  auto rows = entries::presets(call.db, hid, day_key(add_days(today, -180)));
  if (!rows) return fail(rows.error());
  json::array list;
  auto hc = call.currency();
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    std::string cur = rows->text(r, 2);
    auto amount = ledger::to_household_amount(call.db, rows->integer(r, 1), cur,
                                              std::string(hc.code), day_key(today));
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
