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
  // The lookup takes household, caller and id together, so a briefing that is not the caller's
  // comes back as the owner's error rather than as data.
  auto found = ledger::notices::briefing(call.db, call.household->id, call.caller.user_id, id);
  if (!found) return found.error();
  const ledger::notices::Briefing& briefing = *found;
  boost::system::error_code ec;
  // Paragraphs are stored as JSON text; text that does not parse, or that parses to anything but
  // an array, goes out as an empty array so the actions are still answered.
  json::value paragraphs = json::parse(briefing.paragraphs, ec);
  if (ec || !paragraphs.is_array()) paragraphs = json::array{};
  // Runs keep the amount they write (`money`) for a currency switch; the wire has text only.
  for (auto& p : paragraphs.as_array()) {
    // Only object paragraphs with an array under "parts" carry runs; any other paragraph passes
    // through unchanged.
    auto* parts = p.is_object() ? p.as_object().if_contains("parts") : nullptr;
    if (!parts || !parts->is_array()) continue;
    for (auto& run : parts->as_array()) {
      if (run.is_object()) run.as_object().erase("money");
    }
  }
  json::array list;
  for (const auto& action : briefing.actions) {
    json::value payload = nullptr;
    // A missing payload and one that fails to parse both go out as null.
    if (action.payload) {
      payload = json::parse(*action.payload, ec);
      if (ec) payload = nullptr;
    }
    list.push_back(json::object{{"id", action.id},
                                {"icon", action.icon},
                                {"text", action.text},
                                {"cta", action.cta},
                                {"primary", action.primary},
                                {"kind", action.kind},
                                {"payload", payload},
                                {"done", action.done}});
  }
  // "helpful" is null until the reader rates the briefing, and the stored boolean afterwards.
  return json::object{
      {"id", briefing.id},
      {"kind", briefing.kind},
      {"label", briefing.label},
      {"writtenAt", iso_time(briefing.written_at)},
      {"paragraphs", std::move(paragraphs)},
      {"actions", std::move(list)},
      {"helpful", briefing.helpful ? json::value(*briefing.helpful) : json::value(nullptr)}};
}

}  // namespace

Response list_briefings(Call& call) {
  auto ids = ledger::notices::briefing_ids(call.db, call.household->id, call.caller.user_id);
  if (!ids) return fail(ids.error());
  json::array list;
  // Each briefing is read again by id, and one that fails to read fails the whole list.
  for (const auto& id : *ids) {
    auto b = briefing_json(call, id);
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
  // When v is null this adds a problem and the request returns below, so the later v-> uses only
  // ever see a bool or null.
  if (!v || !(v->is_bool() || v->is_null())) problems.add("helpful must be true, false or null");
  if (!problems.empty()) return invalid(problems);
  // The body is checked first; an id that is not a UUID then answers 404 just like an unknown one.
  if (!is_uuid(id)) return fail(not_found("No such briefing"));
  // Reading the briefing first proves it is the caller's before it is rated.
  auto exists = briefing_json(call, id);
  if (!exists) return fail(exists.error());
  // True, false and null are stored as "1", "0" and an empty value.
  store::Value helpful = v->is_null() ? store::Value() : store::Value(v->get_bool() ? "1" : "0");
  auto s = ledger::notices::rate_briefing(call.db, call.household->id, id, helpful);
  return s ? ok(nullptr) : fail(s.error());
}

Response briefing_action_done(Call& call, const std::string& id, const std::string& action) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  // The body must be an empty object; with no allowed keys, refuse_unknown turns every key present
  // into a problem.
  if (!body->empty()) {
    Problems problems;
    refuse_unknown(*body, {}, problems);
    return invalid(problems);
  }
  // An action name that is empty or longer than 64 characters answers 404 like an unknown
  // briefing.
  if (!is_uuid(id) || action.empty() || action.size() > 64)
    return fail(not_found("No such briefing"));
  auto exists = briefing_json(call, id);
  if (!exists) return fail(exists.error());
  if (auto s = ledger::notices::mark_action_done(call.db, call.household->id, id, action); !s) {
    return fail(s.error());
  }
  // The briefing is read again after the write, so the answer shows the action as done.
  auto b = briefing_json(call, id);
  return b ? ok(std::move(*b)) : fail(b.error());
}

}  // namespace bilvaro::api
