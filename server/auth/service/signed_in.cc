// What a signed-in caller asks with the access token of a session that is still active: the
// user, and sign-out (this session, every session of the account, or every other one).
#include "auth/service/service.h"

namespace bilvaro::auth {

namespace json = boost::json;
using http::Request;
using http::Response;

Result<AccessClaims> AuthService::caller(const Request& request) const {
  auto token = bearer(request);
  if (!token) {
    return Error::unauthorized("no_authorization", "This endpoint requires a Bearer token");
  }
  return tokens_.verify(*token, now_seconds());
}

Status AuthService::session_active(const AccessClaims& claims) {
  auto active = sessions_.active(claims.session_id, claims.user_id);
  if (!active) return active.error();
  if (!*active) {
    return Error{Fault::forbidden, "session_not_found",
                 "Session from session_id claim in JWT does not exist"};
  }
  return {};
}

Response AuthService::user(const Request& request) {
  auto claims = caller(request);
  if (!claims) return auth_error_response(claims.error());
  if (auto active = session_active(*claims); !active) return auth_error_response(active.error());
  auto user = load_user(claims->user_id, claims->provider);
  if (!user) {
    if (user.error().fault == Fault::not_found) {
      return auth_error_response(
          {Fault::forbidden, "user_not_found", "User from sub claim in JWT does not exist"});
    }
    return auth_error_response(user.error());
  }
  return Response::json(200, json::serialize(user->json));
}

Response AuthService::logout(const Request& request) {
  auto claims = caller(request);
  if (!claims) return auth_error_response(claims.error());
  std::string scope = request.query_param("scope").value_or("global");
  LogoutScope s;
  if (scope == "global") {
    s = LogoutScope::kGlobal;
  } else if (scope == "local") {
    s = LogoutScope::kLocal;
  } else if (scope == "others") {
    s = LogoutScope::kOthers;
  } else {
    return auth_error_response(validation("scope must be global, local or others"));
  }
  if (auto active = session_active(*claims); !active) return auth_error_response(active.error());
  auto revoked = sessions_.revoke(claims->session_id, claims->user_id, s, now_seconds());
  if (!revoked) return auth_error_response(revoked.error());
  Response r;
  r.status = 204;
  return r;
}

}  // namespace bilvaro::auth
