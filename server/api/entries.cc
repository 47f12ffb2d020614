// /entries: lists, create, patch one or many, delete, restore, presets.
#include "ledger/entries.h"

#include <algorithm>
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

// Optional text as a JSON string, or null when it is absent.
json::value nullable(const std::optional<std::string>& text) {
  return text ? json::value(*text) : json::value(nullptr);
}

// Entries are written straight to JSON text: month lists run to hundreds of records, and
// building a tree of values for each first costs more than the query.
void write_string(std::string& out, std::string_view text) {
  // Stretches that need no escape are copied with one append each, from run up to the character
  // that needs escaping.
  out.push_back('"');
  std::size_t run = 0;  // start of the characters not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up pass through unchanged, so UTF-8 text is copied as it is; only quotes,
    // backslashes and control bytes are escaped.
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
  // Copies what follows the last escape, or the whole text when nothing needed escaping.
  out.append(text.substr(run));
  out.push_back('"');
}

void write_nullable(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    write_string(out, *text);
  } else {
    out += "null";
  }
}

void write_entry(std::string& out, const entries::Entry& e, const fx::Currency& household,
                 const std::vector<std::string>& suggested) {
  out += "{\"id\":";
  write_string(out, e.id);
  out += ",\"kind\":";
  write_string(out, e.kind);
  out += ",\"name\":";
  write_string(out, e.name);
  out += ",\"memo\":";
  write_nullable(out, e.memo);
  out += ",\"amount\":";
  out += to_json_text(fx::amount_json(e.amount, household));
  out += ",\"categoryId\":";
  write_nullable(out, e.category_id);
  out += ",\"ownerId\":";
  write_nullable(out, e.owner_id);
  out += ",\"recordedById\":";
  write_string(out, e.recorded_by);
  out += ",\"date\":";
  write_string(out, e.day);
  out += ",\"time\":";
  write_nullable(out, e.time);
  out += ",\"fixedId\":";
  write_nullable(out, e.fixed_id);
  out += ",\"original\":";
  auto c = fx::find_currency(e.input_currency);
  // "original" carries the typed amount only when it was typed in another currency that
  // find_currency knows; otherwise it is null.
  if (e.input_currency != household.code && c) {
    out += "{\"amount\":" + to_json_text(fx::amount_json(e.input_amount, *c)) + ",\"currency\":";
    write_string(out, e.input_currency);
    out += "}";
  } else {
    out += "null";
  }
  // The suggestions key is left out, not sent empty, for entries that have none.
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

bool unsorted_expense(const entries::Entry& e) { return e.kind == "expense" && !e.category_id; }

// Suggestions for the unsorted expenses among `list`, one list per entry (empty for others).
Result<std::vector<std::vector<std::string>>> suggestions_for(
    Call& call, const std::vector<entries::Entry>& list) {
  std::vector<std::vector<std::string>> out(list.size());
  // When no entry needs suggestions, the history and category queries are skipped and every list
  // stays empty.
  if (std::none_of(list.begin(), list.end(), unsorted_expense)) return out;
  const std::string& hid = call.household->id;
  auto history = entries::sorting_history(call.db, hid);
  if (!history) return history.error();
  auto cats = ledger::categories::expenses(call.db, hid);
  if (!cats) return cats.error();
  std::vector<HistoryRow> h;
  for (auto& s : *history)
    h.push_back({std::move(s.name_folded), std::move(s.category_id), s.count});
  std::vector<CategoryRef> c;
  for (auto& category : *cats) c.push_back({std::move(category.id), std::move(category.name)});
  for (std::size_t r = 0; r < list.size(); ++r) {
    // Suggestions are stored by row, so out[r] always belongs to list[r].
    if (unsorted_expense(list[r])) out[r] = suggest_categories(list[r].name, h, c);
  }
  return out;
}

// The JSON array of the entries in `list`, suggestions included.
Result<std::string> entries_text(Call& call, const std::vector<entries::Entry>& list) {
  auto suggested = suggestions_for(call, list);
  if (!suggested) return suggested.error();
  auto currency = call.currency();
  std::string out = "[";
  // Reserves about 300 bytes a record up front so the appends rarely reallocate.
  out.reserve(list.size() * 300);
  for (std::size_t r = 0; r < list.size(); ++r) {
    if (r) out.push_back(',');
    write_entry(out, list[r], currency, (*suggested)[r]);
  }
  out.push_back(']');
  return out;
}

// The answer holding one entry.
Response entry_answer(Call& call, entries::Entry entry) {
  std::vector<entries::Entry> one;
  one.push_back(std::move(entry));
  // One entry goes through the same writer as a list, so it gets the same shape and suggestions;
  // the brackets are then cut, turning "[{...}]" into "{...}".
  auto text = entries_text(call, one);
  if (!text) return fail(text.error());
  // The one record of the array.
  return ok_text(std::string_view(*text).substr(1, text->size() - 2), std::nullopt, false);
}

Response answer_entry(Call& call, const std::string& id) {
  auto entry = entries::get(call.db, call.household->id, id);
  if (!entry) return fail(entry.error());
  return entry_answer(call, std::move(*entry));
}

// Reads the fields of an entry write. Whether the category and owner exist, and the amount
// in the currency that stands, the owner checks when it writes.
void read_entry_fields(Call& call, const json::object& body, entries::Fields& f,
                       Problems& problems) {
  if (auto* v = body.if_contains("kind"))
    f.kind = read_choice(*v, "kind", {"expense", "income", "saving"}, problems);
  // Each field is read only when present, so a patch changes just the keys it names.
  if (auto* v = body.if_contains("name")) f.name = read_text(*v, "name", {1, 100}, problems);
  if (auto* v = body.if_contains("memo")) {
    // A null memo and an empty memo both clear it.
    if (v->is_null()) {
      f.memo = store::Value();
    } else if (auto m =
                   read_text(*v, "memo", {.min = 0, .max = 500, .multiline = true}, problems)) {
      f.memo = m->empty() ? store::Value() : store::Value(*m);
    }
  }
  std::optional<std::int64_t> amount;
  std::optional<std::string> currency;
  // On success the raw JSON amount is passed on, with a currency only when the body named one.
  read_typed_amount(body, call.household->currency, amount, currency, problems);
  if (amount) {
    f.amount = entries::TypedAmount{body.at("amount"), std::nullopt};
    if (body.if_contains("currency")) f.amount->currency = currency;
  }
  // Reads categoryId and ownerId the same way through a pointer to each field: null clears the
  // field and a valid id sets it.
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
  // limit is a reference, so month, q and the limit parameter overwrite it in that order: month
  // sets 500, q then sets 50, and an explicit limit wins over both.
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
  // An absent value or "false" leaves the filter off; only "true" turns it on.
  if (unsorted && *unsorted != "false") {
    if (*unsorted != "true") {
      problems.add("unsorted must be true or false");
    } else {
      query.unsorted = true;
    }
  }
  if (q) {
    // The text is trimmed and folded before the checks, so the 100 limit counts folded code
    // points.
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
    // Scale 0 with bound 1000 reads a whole number; 0 passes the parse and is refused by the
    // n.value < 1 test.
    auto n = fx::parse_scaled_decimal(*l, 0, 1000);
    if (n.fault != fx::DecimalFault::kNone || n.value < 1) {
      problems.add("limit must be a whole number from 1 to 1000");
    } else {
      limit = static_cast<int>(n.value);
    }
  }
  // An empty cursor is treated as no cursor.
  if (auto c = req.query_param("cursor"); c && !c->empty()) {
    auto key = decode_cursor(*c);
    // Cursors without a day belong to lists ordered by time alone and are refused here.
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
  // The cursor's parts join the key only when paging, so the first page and later pages are filed
  // apart.
  if (query.after) {
    parts.insert(parts.end(),
                 {query.after->day, std::to_string(query.after->created), query.after->id});
  }
  // The limit is part of the key too, so the same filters with another page size are remembered
  // separately.
  out.key = list_key("entries", parts, limit);
  return out;
}

// A remembered list's answer: its plain bytes, with its compressed forms for the coding the
// client takes.
Response remembered(ListCache::Answer answer) {
  Response response = Response::json(200, answer->plain);
  response.encodings = std::move(answer);
  return response;
}

}  // namespace

std::optional<Response> remembered_entries(Call& call) {
  Problems problems;
  auto parsed = parse_list_request(call, problems);
  // A request that does not parse gets no remembered answer, and handle() then answers with its
  // problems.
  if (!parsed) return std::nullopt;
  // An answer is found only under the data_version it was filed with.
  auto hit = call.lists.find(parsed->key, call.household->data_version);
  if (!hit) return std::nullopt;
  return remembered(std::move(hit));
}

Response list_entries(Call& call) {
  Problems problems;
  auto parsed = parse_list_request(call, problems);
  if (!parsed) return invalid(problems);
  const entries::ListQuery& query = parsed->query;
  const int limit = query.limit;
  const std::string& key = parsed->key;
  // The lookup runs here too, because this handler is also reached when quick() found nothing.
  if (auto hit = call.lists.find(key, call.household->data_version)) {
    return remembered(std::move(hit));
  }
  auto list = entries::list(call.db, call.household->id, query);
  if (!list) return fail(list.error());
  std::optional<std::string> next;
  // When the owner returns more rows than the limit, the extra rows are cut and the cursor names
  // the last row kept; with no extra rows there is no next page.
  if (list->size() > static_cast<std::size_t>(limit)) {
    list->resize(limit);
    const entries::Entry& last = list->back();
    next = encode_cursor({last.day, last.created_at, last.id});
  }
  auto text = entries_text(call, *list);
  if (!text) return fail(text.error());
  Response response = ok_text(*text, next, true);
  // Filed and answered as the same bytes, compressed once for this read and every later one.
  response.shared_body = std::make_shared<const std::string>(std::move(response.body));
  response.body.clear();
  response.encodings = http::Encodings::make(response.shared_body);
  call.lists.put(key, call.household->data_version, response.encodings);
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
  // Four keys are required on create; the others are optional.
  for (const char* required : {"kind", "name", "amount", "date"}) {
    if (!body->if_contains(required)) problems.add(std::string(required) + " is required");
  }
  entries::NewEntry e;
  read_entry_fields(call, *body, e.fields, problems);
  if (auto* v = body->if_contains("clientId")) {
    // clientId must be a string of 1 to 64 characters, each a letter, digit, '-' or '_'.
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
  // The lambda holds call by reference, so it may only run while this request is being handled;
  // the owner receives it together with the write.
  e.then = [&call](store::Connection& c, const ledger::Household& h) {
    return ledger::notify::entry_recorded(c, h, call.caller.user_id, call.now);
  };
  const std::string& hid = call.household->id;
  // A repeated client id answers the entry it recorded, as it stands (also once deleted:
  // the repeat is the same request, and neither restores nor duplicates it).
  auto entry = entries::create(call.writes, call.db, hid, e);
  if (!entry) return fail(entry.error());
  return entry_answer(call, std::move(*entry));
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
  // A successful update is followed by budget notices, whose failure is only logged.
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
    // An empty patch object is refused even though refuse_unknown lets it through.
    if (patch->get_object().empty()) problems.add("patch must hold categoryId and/or ownerId");
    // Any other key has already been refused, so the write only goes ahead with categoryId and
    // ownerId.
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
  // Delete and restore share this path and differ only in the flag.
  auto s = entries::set_deleted(call.db, call.household->id, *ids, deleted, call.micros());
  if (!s) return fail(s.error());
  // Budget notices are recomputed on restore only, not on delete.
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
  // The 180-day window counts back from today in the household's zone.
  Day today = call.local().day;
  auto presets = entries::presets(call.db, hid, day_key(add_days(today, -180)));
  if (!presets) return fail(presets.error());
  json::array list;
  auto hc = call.currency();
  for (const auto& p : *presets) {
    const std::string& cur = p.input_currency;
    // Each preset's typed amount is converted to the household currency at today's date, and a
    // failed conversion fails the whole list.
    auto amount = ledger::to_household_amount(call.db, p.input_amount, cur, std::string(hc.code),
                                              day_key(today));
    if (!amount) return fail(amount.error());
    json::value original = nullptr;
    // The typed amount is also sent, in its own currency, when that currency differs from the
    // household's.
    if (cur != hc.code) {
      original = json::object{{"amount", fx::amount_json(p.input_amount, *fx::find_currency(cur))},
                              {"currency", cur}};
    }
    list.push_back(json::object{{"name", p.name},
                                {"amount", fx::amount_json(*amount, hc)},
                                {"original", std::move(original)},
                                {"categoryId", nullable(p.category_id)},
                                {"ownerId", nullable(p.owner_id)}});
  }
  return ok(std::move(list));
}

}  // namespace bilvaro::api
