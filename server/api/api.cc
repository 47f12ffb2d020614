#include "api/api.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace bilvaro::api {

namespace json = boost::json;
using http::Request;
using http::Response;

namespace {
Error unauthorized(std::string message) { return {401, "UNAUTHORIZED", std::move(message)}; }
}  // namespace

Result<Caller> Verifier::verify(const Request& request) const {
  auto header = request.header("authorization");
  if (!header) return unauthorized("A bearer token is required");
  std::string_view v = *header;
  std::string prefix(v.substr(0, 7));
  std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (prefix != "bearer " || v.size() <= 7 || v.size() > 16 * 1024) {
    return unauthorized("A bearer token is required");
  }
  auto claims = tokens_.verify(v.substr(7), static_cast<std::int64_t>(std::time(nullptr)));
  if (!claims) return unauthorized("The access token is invalid or has expired");
  if (sessions_) {
    auto active = sessions_->active(claims->session_id);
    if (!active) return active.error();
    if (!*active) return unauthorized("The session has ended");
  } else {
    std::string t = std::to_string(std::time(nullptr));
    auto created = accounts_->query(
        "INSERT INTO users (id, email, email_confirmed_at, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
        {claims->user_id, claims->email, t, t, t});
    if (!created) return created.error();
  }
  return Caller{claims->user_id, claims->email, claims->session_id, claims->provider};
}

Response envelope_error(const Error& error) {
  std::string code = error.code;
  if (error.status >= 500) {
    // Details of server faults go to the log only.
    std::fprintf(stderr, "api: %s\n", error.message.c_str());
    code = "INTERNAL";
  }
  json::object e{{"code", code},
                 {"message", error.status >= 500 ? "The server failed to handle this request."
                                                 : error.message}};
  return Response::json(error.status,
                        json::serialize(json::object{{"success", false}, {"error", e}}));
}

Response envelope_ok(json::value data) {
  return Response::json(
      200, json::serialize(json::object{{"success", true}, {"data", std::move(data)}}));
}

Response Api::handle(const Request& request) {
  std::string_view path = request.path;
  path.remove_prefix(std::string_view("/api/v2").size());
  Response response;
  if (path == "/me") {
    if (request.method != "GET") {
      response = envelope_error({405, "METHOD_NOT_ALLOWED", "Method not allowed"});
    } else {
      auto caller = verifier_.verify(request);
      response = caller ? me(*caller) : envelope_error(caller.error());
    }
  } else {
    auto caller = verifier_.verify(request);
    response = caller ? envelope_error({404, "NOT_FOUND", "No such endpoint"})
                      : envelope_error(caller.error());
  }
  response.set_header("Cache-Control", "no-store");
  return response;
}

Response Api::me(const Caller& caller) {
  auto rows = db_.query(
      "SELECT id, email, name, locale, timezone, notify_partner, notify_fixed, notify_budget, "
      "notify_briefing FROM users WHERE id = ?",
      {caller.user_id});
  if (!rows) return envelope_error(rows.error());
  if (rows->empty()) return envelope_error(unauthorized("The account no longer exists"));
  json::object me{{"id", rows->text(0, 0)},
                  {"email", rows->text(0, 1)},
                  {"name", rows->text(0, 2)},
                  {"locale", rows->text(0, 3)},
                  {"timezone", rows->text(0, 4)}};
  json::object prefs{{"partner", rows->integer(0, 5) != 0},
                     {"fixed", rows->integer(0, 6) != 0},
                     {"budget", rows->integer(0, 7) != 0},
                     {"briefing", rows->integer(0, 8) != 0}};
  // Households arrive with the household endpoints; until then no account has one.
  return envelope_ok(json::object{
      {"me", std::move(me)}, {"household", nullptr}, {"notificationPrefs", std::move(prefs)}});
}

}  // namespace bilvaro::api
