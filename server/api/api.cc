#include "api/api.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "api/data_api.h"
#include "ledger/accounts.h"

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
    auto active = sessions_->active(claims->session_id, claims->user_id);
    if (!active) return active.error();
    if (!*active) return unauthorized("The session has ended");
  } else {
    auto created = ledger::accounts::ensure(*accounts_, claims->user_id, claims->email,
                                            static_cast<std::int64_t>(std::time(nullptr)));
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

Api::Api(store::Database& db, const Verifier& verifier, Clock clock)
    : verifier_(verifier), data_(std::make_unique<DataApi>(db, std::move(clock))) {}

Api::~Api() = default;

Response Api::handle(const Request& request) {
  std::string_view path = request.path;
  path.remove_prefix(std::string_view("/api/v2").size());
  auto caller = verifier_.verify(request);
  Response response =
      caller ? data_->handle(*caller, request, path) : envelope_error(caller.error());
  response.set_header("Cache-Control", "no-store");
  return response;
}

}  // namespace bilvaro::api
