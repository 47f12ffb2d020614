/*
 * Authorises /api/v2 requests and wraps every answer in the JSON envelope. Verifier takes the
 * bearer token from the Authorization header. It checks the token either fully, then resolves the
 * household through this server's session or by creating the account, or quickly, from a
 * remembered token with an own SQLite session. Api::handle always runs full verification before
 * DataApi answers. Api::quick tries the quick path and returns nullopt so that handle() takes
 * over.
 */
#include "api/api.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "api/data_api.h"
#include "http/encoding.h"
#include "ledger/accounts.h"
#include "util/log.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Request;
using http::Response;

namespace {
Error unauthorized(std::string message) {
  return {Fault::unauthenticated, "UNAUTHORIZED", std::move(message)};
}
}  // namespace

// The scheme is matched without regard to case by lowercasing the first seven characters. Headers
// with no token after "bearer " or longer than 16 KiB are treated as having no token.
std::optional<std::string_view> Verifier::bearer(const Request& request) const {
  auto header = request.header("authorization");
  if (!header) return std::nullopt;
  std::string_view v = *header;
  std::string prefix(v.substr(0, 7));
  std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (prefix != "bearer " || v.size() <= 7 || v.size() > 16 * 1024) return std::nullopt;
  return v.substr(7);
}

std::optional<Authorised> Verifier::verify_quickly(const Request& request) const {
  // Only own sessions in a SQLite database qualify. Anything else always defers to verify().
  if (sessions_ != Sessions::kOwn || db_.engine() != store::Engine::kSqlite) return std::nullopt;
  auto token = bearer(request);
  if (!token) return std::nullopt;
  auto claims = tokens_.remembered(*token, static_cast<std::int64_t>(std::time(nullptr)));
  if (!claims) return std::nullopt;
  auto found = ledger::household_of_session(db_, claims->session_id, claims->user_id);
  // An unknown or ended session gives nullopt, not a refusal, so verify() can say why.
  if (!found || !found->active) return std::nullopt;
  return Authorised{Caller{claims->user_id, claims->email, claims->session_id, claims->provider},
                    std::move(found->household)};
}

Result<Authorised> Verifier::verify(const Request& request) const {
  auto token = bearer(request);
  if (!token) return unauthorized("A bearer token is required");
  auto claims = tokens_.verify(*token, static_cast<std::int64_t>(std::time(nullptr)));
  if (!claims) return unauthorized("The access token is invalid or has expired");
  // The household is left empty here and filled from whichever session mode applies.
  Authorised out{Caller{claims->user_id, claims->email, claims->session_id, claims->provider},
                 std::nullopt};
  if (sessions_ == Sessions::kOwn) {
    auto found = ledger::household_of_session(db_, claims->session_id, claims->user_id);
    // A database failure passes through with its own fault rather than as a 401.
    if (!found) return found.error();
    if (!found->active) return unauthorized("The session has ended");
    out.household = std::move(found->household);
  } else {
    // ensure gives false for a disabled account and creates the account on first sight.
    auto created = ledger::accounts::ensure(db_, claims->user_id, claims->email,
                                            static_cast<std::int64_t>(std::time(nullptr)));
    if (!created) return created.error();
    if (!*created) return unauthorized("The account has been disabled");
    auto household = ledger::household_of(db_, claims->user_id);
    if (!household) return household.error();
    out.household = std::move(*household);
  }
  return out;
}

// For a server-side fault, the message is only logged, and the client sees the code "INTERNAL"
// with a generic message. The HTTP status still comes from the fault.
Response envelope_error(const Error& error) {
  std::string code = error.code;
  bool server_fault = server_side(error.fault);
  if (server_fault) {
    // Details of server faults go to the log only.
    log::error_in("api", error.message);
    code = "INTERNAL";
  }
  json::object e{
      {"code", code},
      {"message", server_fault ? "The server failed to handle this request." : error.message}};
  return Response::json(http::status_of(error.fault),
                        json::serialize(json::object{{"success", false}, {"error", e}}));
}

Response envelope_ok(json::value data) {
  return Response::json(
      200, json::serialize(json::object{{"success", true}, {"data", std::move(data)}}));
}

Api::Api(store::Database& db, const Verifier& verifier, Clock clock)
    : verifier_(verifier), data_(std::make_unique<DataApi>(db, std::move(clock))) {}

Api::~Api() = default;

std::size_t Api::list_cache_keys() const { return data_->lists().size(); }
std::size_t Api::list_cache_bytes() const { return data_->lists().bytes(); }

// Verification runs before the endpoint is looked at, so an unauthorised caller gets 401 even on
// an unknown path. Cache-Control is set on every answer before encode_answer runs.
Response Api::handle(const Request& request, const Endpoint& endpoint) {
  auto authorised = verifier_.verify(request);
  Response response =
      authorised
          ? data_->handle(authorised->caller, std::move(authorised->household), request, endpoint)
          : envelope_error(authorised.error());
  response.set_header("Cache-Control", "no-store");
  http::encode_answer(request, response);
  return response;
}

std::optional<Response> Api::quick(const Request& request) {
  std::string_view path = request.path;
  // Strips the prefix by length alone, relying on callers passing only paths under /api/v2.
  path.remove_prefix(std::string_view("/api/v2").size());
  // Paths DataApi cannot answer at once are turned away before any token work.
  if (!data_->quick_path(request, path)) return std::nullopt;
  auto authorised = verifier_.verify_quickly(request);
  if (!authorised) return std::nullopt;
  auto response = data_->quick(authorised->caller, std::move(authorised->household), request);
  // A nullopt from DataApi is returned unchanged, so handle() answers the request.
  if (response) {
    response->set_header("Cache-Control", "no-store");
    http::encode_answer(request, *response);
  }
  return response;
}

}  // namespace bilvaro::api
