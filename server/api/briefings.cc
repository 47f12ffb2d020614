// /briefings: the reader's weekly and monthly briefings with their actions, the reader's
// rating and the actions marked done. The briefings themselves are written by the server
// (ledger/briefings.h); these endpoints read them and record what the reader did.
#include "api/data_api.h"
#include "api/respond.h"
#include "ledger/notices.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

namespace {

// One briefing with its actions, or NOT_FOUND when it is not the caller's.
Result<json::object> briefing_json(Call& call, const std::string& id) {
  auto found = ledger::notices::briefing(call.db, call.household->id, call.caller.user_id, id);
  if (!found) return found.error();
  const store::Rows* rows = &found->briefing;
  const store::Rows* actions = &found->actions;
  boost::system::error_code ec;
  json::value paragraphs = json::parse(rows->text(0, 4), ec);
  if (ec || !paragraphs.is_array()) paragraphs = json::array{};
  // Runs keep the amount they write (`money`) for a currency switch; the wire has text only.
  for (auto& p : paragraphs.as_array()) {
    auto* parts = p.is_object() ? p.as_object().if_contains("parts") : nullptr;
    if (!parts || !parts->is_array()) continue;
    for (auto& run : parts->as_array()) {
      if (run.is_object()) run.as_object().erase("money");
    }
  }
  json::array list;
  for (std::size_t r = 0; r < actions->rows.size(); ++r) {
    json::value payload = nullptr;
    if (!actions->is_null(r, 6)) {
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

Response list_briefings(Call& call) {
  auto rows = ledger::notices::briefing_ids(call.db, call.household->id, call.caller.user_id);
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
  if (!v || !(v->is_bool() || v->is_null())) problems.add("helpful must be true, false or null");
  if (!problems.empty()) return invalid(problems);
  if (!is_uuid(id)) return fail(not_found("No such briefing"));
  auto exists = briefing_json(call, id);
  if (!exists) return fail(exists.error());
  store::Value helpful = v->is_null() ? store::Value() : store::Value(v->get_bool() ? "1" : "0");
  auto s = ledger::notices::rate_briefing(call.db, call.household->id, id, helpful);
  return s ? ok(nullptr) : fail(s.error());
}

Response briefing_action_done(Call& call, const std::string& id, const std::string& action) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  if (!body->empty()) {
    Problems problems;
    refuse_unknown(*body, {}, problems);
    return invalid(problems);
  }
  if (!is_uuid(id) || action.empty() || action.size() > 64)
    return fail(not_found("No such briefing"));
  auto exists = briefing_json(call, id);
  if (!exists) return fail(exists.error());
  if (auto s = ledger::notices::mark_action_done(call.db, call.household->id, id, action); !s) {
    return fail(s.error());
  }
  auto b = briefing_json(call, id);
  return b ? ok(std::move(*b)) : fail(b.error());
}

}  // namespace bilvaro::api
