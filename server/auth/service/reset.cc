// Redeeming a password-reset link: the web page at the link posts its token with the new
// password. The token's checks and what redeeming changes are the owner's
// (auth/password_resets.h); here the request is read and the password's rule applied.
#include "auth/password_resets.h"
#include "auth/service/service.h"

namespace bilvaro::auth {

using http::Request;
using http::Response;

Response AuthService::reset(const Request& request) {
  if (!reset_limit_.allow(client_key(request.remote_address)))
    return auth_error_response(too_many());
  auto body = json_body(request);
  if (!body) return auth_error_response(body.error());
  auto token = required_string(*body, "token", 256);
  if (!token) return auth_error_response(token.error());
  auto password = string_field(*body, "password", kMaxPassword);
  if (!password) return auth_error_response(password.error());
  if (!password->has_value() || code_points(**password) < 6) {
    return auth_error_response(
        Error::bad_request("weak_password", "Password should be at least 6 characters."));
  }
  auto redeemed = password_resets::redeem(db_, *token, **password, now_seconds());
  if (!redeemed) return auth_error_response(redeemed.error());
  return Response::json(200, "{}");
}

}  // namespace bilvaro::auth
