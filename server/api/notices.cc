// /notifications and /briefings. Their contents are written by the household's
// notification and briefing writers; these endpoints read them and record what the reader
// did (read, rated, action done).
#include "api/cursor.h"
#include "api/data_api.h"
#include "api/respond.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

namespace {

// For example, 3 gives "?, ?, ?".
std::string placeholders(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += i ? ", ?" : "?";
  return s;
}

// One briefing with its actions, or NOT_FOUND when it is not the caller's.
Result<json::object> briefing_json(Call& call, const std::string& id) {
  // A briefing with a null user_id is addressed to the whole household, and any member can see it.
  // Otherwise only its own user can. The household id scopes the query either way.
  auto rows = call.db.query(
      "SELECT id, kind, label, written_at, paragraphs, helpful FROM briefings WHERE household_id = "
      "? "
      "AND id = ? AND (user_id IS NULL OR user_id = ?)",
      {call.household->id, id, call.caller.user_id});
  if (!rows) return rows.error();
  if (rows->empty()) return not_found("No such briefing");
  boost::system::error_code ec;
  // Stored paragraphs that fail to parse are served as an empty array instead of failing the
  // request.
  json::value paragraphs = json::parse(rows->text(0, 4), ec);
  if (ec) paragraphs = json::array{};
  // The actions are read in their stored position order and scoped by household as well as
  // briefing.
  auto actions = call.db.query(
      "SELECT id, icon, text, cta, is_primary, kind, payload, done FROM briefing_actions "
      "WHERE household_id = ? AND briefing_id = ? ORDER BY position",
      {call.household->id, id});
  if (!actions) return actions.error();
  json::array list;
  for (std::size_t r = 0; r < actions->rows.size(); ++r) {
    json::value payload = nullptr;
    if (!actions->is_null(r, 6)) {
      // A payload that fails to parse becomes null, the same as a missing one.
      payload = json::parse(actions->text(r, 6), ec);
      if (ec) payload = nullptr;
    }
    list.push_back(json::object{{"id", actions->text(r, 0)},
                                {"icon", actions->text(r, 1)},
                                {"text", actions->text(r, 2)},
                                {"cta", actions->text(r, 3)},
                                {"primary", actions->integer(r, 4) != 0},
                                {"kind", actions->text(r, 5)},
                                {"payload", payload},
                                {"done", actions->integer(r, 7) != 0}});
  }
  // helpful has three states: null for unrated, otherwise true or false.
  return json::object{{"id", rows->text(0, 0)},
                      {"kind", rows->text(0, 1)},
                      {"label", rows->text(0, 2)},
                      {"writtenAt", iso_time(rows->integer(0, 3))},
                      {"paragraphs", std::move(paragraphs)},
                      {"actions", std::move(list)},
                      {"helpful", rows->is_null(0, 5) ? json::value(nullptr)
                                                      : json::value(rows->integer(0, 5) != 0)}};
}

}  // namespace

Response list_notifications(Call& call) {
  Problems problems;
  int limit = 30;
  if (auto l = call.request.query_param("limit")) {
    // Allowing at most three digits keeps stoi from failing. "0" and "101" to "999" still fall
    // outside 1–100 and are rejected.
    bool digits =
        !l->empty() && l->size() <= 3 && l->find_first_not_of("0123456789") == std::string::npos;
    int n = digits ? std::stoi(*l) : 0;
    if (n < 1 || n > 100) {
      problems.add("limit must be a whole number from 1 to 100");
    } else {
      limit = n;
    }
  }
  std::string where = " WHERE household_id = ? AND user_id = ?";
  store::Params params{call.household->id, call.caller.user_id};
  if (auto c = call.request.query_param("cursor"); c && !c->empty()) {
    auto key = decode_cursor(*c);
    // Cursors of this list carry an empty day, so a cursor with a day is taken as belonging to
    // another list.
    if (!key || !key->day.empty()) {
      problems.add("cursor is not a cursor of this list");
    } else {
      std::string created = std::to_string(key->created);
      where += " AND (created_at < ? OR (created_at = ? AND id < ?))";
      params.insert(params.end(), {created, created, key->id});
    }
  }
  if (!problems.empty()) return invalid(problems);
  // One extra row is fetched only to tell whether another page follows.
  auto rows = call.db.query(
      "SELECT id, kind, title, sub, created_at, read_at, target_screen FROM notifications" + where +
          " ORDER BY created_at DESC, id DESC LIMIT " + std::to_string(limit + 1),
      params);
  if (!rows) return fail(rows.error());
  std::optional<std::string> next;
  // For example, with limit 30 and 31 rows returned, the list is cut to 30 and the cursor is made
  // from the 30th row, the last one kept.
  if (rows->rows.size() > static_cast<std::size_t>(limit)) {
    rows->rows.resize(limit);
    next = encode_cursor({"", rows->integer(limit - 1, 4), rows->text(limit - 1, 0)});
  }
  json::array list;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    list.push_back(json::object{
        {"id", rows->text(r, 0)},
        {"kind", rows->text(r, 1)},
        {"title", rows->text(r, 2)},
        {"sub", rows->is_null(r, 3) ? json::value(nullptr) : json::value(rows->text(r, 3))},
        {"at", iso_time(rows->integer(r, 4))},
        {"read", !rows->is_null(r, 5)},
        {"target", rows->is_null(r, 6) ? json::value(nullptr)
                                       : json::value(json::object{{"screen", rows->text(r, 6)}})}});
  }
  return ok_page(std::move(list), next);
}

// Marks the caller's own notifications as read, either all of them or the listed ids.
Response read_notifications(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"ids", "all"}, problems);
  std::optional<std::vector<std::string>> ids;
  bool all = false;
  if (auto* v = body->if_contains("all")) {
    auto b = read_bool(*v, "all", problems);
    all = b.value_or(false);
    if (b && !*b) problems.add("all must be true when given");
  }
  if (auto* v = body->if_contains("ids")) ids = read_ids(*v, "ids", 500, problems);
  // This is true when both ids and all are given or when neither is. Exactly one must be given.
  if (all == body->contains("ids")) problems.add("give either ids or all = true");
  if (!problems.empty()) return invalid(problems);
  // Only unread rows are updated, so a notification keeps the time it was first read.
  store::Params params{std::to_string(call.micros()), call.household->id, call.caller.user_id};
  std::string sql =
      "UPDATE notifications SET read_at = ? WHERE household_id = ? AND user_id = ? AND read_at IS "
      "NULL";
  if (!all) {
    store::Params check{call.household->id, call.caller.user_id};
    check.insert(check.end(), ids->begin(), ids->end());
    // Every listed id must belong to the caller in this household, or nothing is marked. A list
    // that repeats an id counts it once here, so the counts differ and the answer is NOT_FOUND.
    auto found = call.db.query(
        "SELECT COUNT(*) FROM notifications WHERE household_id = ? AND user_id = ? AND id IN (" +
            placeholders(ids->size()) + ")",
        check);
    if (!found) return fail(found.error());
    if (found->integer(0, 0) != static_cast<std::int64_t>(ids->size())) {
      return fail(not_found("No such notification"));
    }
    sql += " AND id IN (" + placeholders(ids->size()) + ")";
    params.insert(params.end(), ids->begin(), ids->end());
  }
  auto r = call.db.query(sql, params);
  return r ? ok(nullptr) : fail(r.error());
}

// Lists at most 100 of the newest briefings, each built by briefing_json with two queries of its
// own. If any one fails, the whole list fails.
Response list_briefings(Call& call) {
  auto rows = call.db.query(
      "SELECT id FROM briefings WHERE household_id = ? AND (user_id IS NULL OR user_id = ?) "
      "ORDER BY written_at DESC, id DESC LIMIT 100",
      {call.household->id, call.caller.user_id});
  if (!rows) return fail(rows.error());
  json::array list;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    auto b = briefing_json(call, rows->text(r, 0));
    if (!b) return fail(b.error());
    list.push_back(std::move(*b));
  }
  return ok(std::move(list));
}

Response briefing_feedback(Call& call, const std::string& id) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"helpful"}, problems);
  auto* v = body->if_contains("helpful");
  // A null helpful clears the rating.
  if (!v || !(v->is_bool() || v->is_null())) problems.add("helpful must be true, false or null");
  if (!problems.empty()) return invalid(problems);
  // An id that is not a UUID is answered as not found without a query.
  if (!is_uuid(id)) return fail(not_found("No such briefing"));
  // briefing_json serves here only to check that the caller may see this briefing.
  auto exists = briefing_json(call, id);
  if (!exists) return fail(exists.error());
  // The rating is stored as text "1" or "0", or as an empty value to clear it.
  store::Value helpful = v->is_null() ? store::Value() : store::Value(v->get_bool() ? "1" : "0");
  auto r = call.db.query("UPDATE briefings SET helpful = ? WHERE household_id = ? AND id = ?",
                         {helpful, call.household->id, id});
  return r ? ok(nullptr) : fail(r.error());
}

Response briefing_action_done(Call& call, const std::string& id, const std::string& action) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  // The body must be an empty object. With nothing allowed, refuse_unknown flags every key given.
  if (!body->empty()) {
    Problems problems;
    refuse_unknown(*body, {}, problems);
    return invalid(problems);
  }
  if (!is_uuid(id) || action.empty() || action.size() > 64)
    return fail(not_found("No such briefing"));
  auto exists = briefing_json(call, id);
  if (!exists) return fail(exists.error());
  auto r = call.db.query(
      "UPDATE briefing_actions SET done = 1 WHERE household_id = ? AND briefing_id = ? AND id = ?",
      {call.household->id, id, action});
  if (!r) return fail(r.error());
  // No matching row means this action does not belong to the briefing.
  if (r->affected == 0) return fail(not_found("No such briefing action"));
  // Answers with the whole briefing as it now stands, this action included.
  auto b = briefing_json(call, id);
  return b ? ok(std::move(*b)) : fail(b.error());
}

}  // namespace bilvaro::api
