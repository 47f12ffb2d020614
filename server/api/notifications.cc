// /notifications: the account's notices, newest first, and marking them read. The notices
// themselves are written by the server (ledger/notify.h).
#include "api/cursor.h"
#include "api/data_api.h"
#include "api/respond.h"
#include "fx/decimal.h"
#include "ledger/notices.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

// Limit and cursor are both checked before answering, so one 400 can list both problems. The
// ledger is then asked for notices after the cursor. When it returns more than `limit`, the list
// is cut to `limit` and the last kept notice becomes the next cursor.
Response list_notifications(Call& call) {
  Problems problems;
  int limit = 30;
  if (auto l = call.request.query_param("limit")) {
    // Any parser fault, or a value below 1, is refused with the same single problem.
    auto n = fx::parse_scaled_decimal(*l, 0, 100);
    if (n.fault != fx::DecimalFault::kNone || n.value < 1) {
      problems.add("limit must be a whole number from 1 to 100");
    } else {
      limit = static_cast<int>(n.value);
    }
  }
  std::optional<ledger::notices::After> after;
  // An empty cursor parameter counts as absent, so it asks for the first page.
  if (auto c = call.request.query_param("cursor"); c && !c->empty()) {
    auto key = decode_cursor(*c);
    // Cursors of this list carry an empty day, as written at 42. A decoded key with a day belongs
    // to another list and is refused.
    if (!key || !key->day.empty()) {
      problems.add("cursor is not a cursor of this list");
    } else {
      after = ledger::notices::After{key->created, key->id};
    }
  }
  if (!problems.empty()) return invalid(problems);
  auto notices =
      ledger::notices::list(call.db, call.household->id, call.caller.user_id, after, limit);
  if (!notices) return fail(notices.error());
  std::optional<std::string> next;
  // Example: with limit 30 and 31 notices returned, the 31st is dropped. The cursor is built from
  // the 30th notice's created_at and id.
  if (notices->size() > static_cast<std::size_t>(limit)) {
    notices->resize(limit);
    next = encode_cursor({"", notices->back().created_at, notices->back().id});
  }
  json::array list;
  for (const auto& n : *notices) {
    // An absent sub or target screen is written as null, and read is true exactly when read_at is
    // set.
    list.push_back(json::object{
        {"id", n.id},
        {"kind", n.kind},
        {"title", n.title},
        {"sub", n.sub ? json::value(*n.sub) : json::value(nullptr)},
        {"at", iso_time(n.created_at)},
        {"read", n.read_at.has_value()},
        {"target", n.target_screen ? json::value(json::object{{"screen", *n.target_screen}})
                                   : json::value(nullptr)}});
  }
  return ok_page(std::move(list), next);
}

// The body must hold either ids (1 to 500 ids, duplicates dropped) or all = true. An explicit all
// = false is refused. With all, mark_read receives an empty id list.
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
  // Both present and neither present are refused alike. Examples: {"all":true,"ids":[…]} gives
  // true == true, and {} gives false == false.
  if (all == body->contains("ids")) problems.add("give either ids or all = true");
  if (!problems.empty()) return invalid(problems);
  auto s = ledger::notices::mark_read(call.db, call.household->id, call.caller.user_id,
                                      all ? std::vector<std::string>() : *ids, call.micros());
  return s ? ok(nullptr) : fail(s.error());
}

}  // namespace bilvaro::api
