// The household API under /api/v2. Every answer is the envelope
// {success, data, meta?, error?: {code, message, details?}}; every call is authorised by
// an access token of the authentication service whose session is still active.
#pragma once

#include <boost/json/value.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "auth/sessions.h"
#include "auth/tokens.h"
#include "http/message.h"
#include "ledger/household.h"
#include "store/database.h"

namespace bilvaro::api {

struct Caller {
  std::string user_id;
  std::string email;
  std::string session_id;
  std::string provider;
};

// A verified caller with the household their account belongs to, read at the same time.
struct Authorised {
  Caller caller;
  std::optional<ledger::Household> household;
};

// Where the sessions of the tokens live.
enum class Sessions {
  // This server's own authentication service: a token's session must also still be active
  // (not signed out, not revoked by refresh-token reuse), checked on every request.
  kOwn,
  // An external authentication service that shares the HS256 secret: its sessions live
  // there, so a token counts until it expires (unless the account is disabled here), and the
  // account is created here on the first call that names a new `sub`.
  kExternal,
};

// Checks the bearer token: signature and algorithm, expiry and issuer, and the session as
// `sessions` says. Every failure is a 401 with code "UNAUTHORIZED".
class Verifier {
 public:
  Verifier(const auth::TokenIssuer& tokens, store::Database& db, Sessions sessions)
      : tokens_(tokens), db_(db), sessions_(sessions) {}

  Result<Authorised> verify(const http::Request& request) const;
  // As verify(), but only for a token verified before, with its session kept here, read
  // where the database is in this process: nullopt whenever anything more would be needed
  // (a signature check, a round trip to a database server, an account to create) or the
  // caller is refused (verify() then says why).
  std::optional<Authorised> verify_quickly(const http::Request& request) const;

 private:
  std::optional<std::string_view> bearer(const http::Request& request) const;

  const auth::TokenIssuer& tokens_;
  store::Database& db_;
  Sessions sessions_;
};

class DataApi;
struct Call;

// The endpoint the route table found for a request under /api/v2.
struct Endpoint {
  // The row's handler with the path's parameters (percent-decoded, in the pattern's order).
  using Answer = http::Response (*)(DataApi& data, Call& call,
                                    const std::vector<std::string>& params);
  Answer answer = nullptr;  // null: no row takes this method at this path
  std::vector<std::string> params;
  // The caller must belong to a household: without one the answer is 409 NO_HOUSEHOLD, also
  // to a method the path does not take when every row at the path needs one.
  bool household = false;
  bool path_known = false;  // without `answer`: the path is a route (405), or it is not (404)
};

class Api {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // `clock` tells the current time (tests may set it ahead).
  Api(store::Database& db, const Verifier& verifier, Clock clock = std::chrono::system_clock::now);
  ~Api();
  // Answers a request whose path begins with /api/v2: the caller is verified first (401
  // whatever the path), then `endpoint` answers, or the 404 or 405 it stands for.
  http::Response handle(const http::Request& request, const Endpoint& endpoint);
  // The answer to a request whose path begins with /api/v2 when it can be given at once
  // (see http::ServerOptions::quick_handler): a remembered list of a caller verified without
  // a signature check. nullopt hands the request to handle().
  std::optional<http::Response> quick(const http::Request& request);
  // The remembered entry lists: entries (keys) and bytes held, for metrics.
  std::size_t list_cache_keys() const;
  std::size_t list_cache_bytes() const;

 private:
  const Verifier& verifier_;
  std::unique_ptr<DataApi> data_;
};

// The one place that turns an error into the envelope.
http::Response envelope_error(const Error& error);
http::Response envelope_ok(boost::json::value data);

}  // namespace bilvaro::api
