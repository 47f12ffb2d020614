// What the authentication service reads from requests and writes in answers, in the shapes
// @supabase/auth-js expects: request bodies and their fields, the bearer token, the user and
// the session, errors, and the redirects of mail links.
#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auth/sessions.h"
#include "auth/users.h"
#include "http/message.h"
#include "util/result.h"

namespace bilvaro::auth {

inline constexpr std::size_t kMaxPassword = 1024;    // bytes
inline constexpr std::size_t kMaxToken = 16 * 1024;  // bytes of a bearer or ID token

// --- Reading requests ---

// The body as one JSON object: Content-Type application/json, valid UTF-8.
Result<boost::json::object> json_body(const http::Request& request);
// A string field: nullopt when absent or null; an error when of another type or too long.
Result<std::optional<std::string>> string_field(const boost::json::object& body, const char* name,
                                                std::size_t max_bytes);
// A string field that must be present and not empty.
Result<std::string> required_string(const boost::json::object& body, const char* name,
                                    std::size_t max_bytes);
// The token of an "Authorization: Bearer" header, when one of at most kMaxToken bytes is sent.
std::optional<std::string> bearer(const http::Request& request);
// Normalises an e-mail address (trimmed, lower case) or nullopt when it is not one.
std::optional<std::string> normalize_email(std::string_view text);
// Number of Unicode code points in UTF-8 text.
std::size_t code_points(std::string_view text);

// --- The errors the handlers answer with ---

Error too_many();
Error validation(std::string message);
Error invalid_credentials();

// The one place that turns an error into the client's error shape:
// {code, error_code, msg} with the header X-Supabase-Api-Version.
http::Response auth_error_response(const Error& error);

// --- Writing answers ---

// "2026-12-13T22:50:00Z" for Unix seconds.
std::string iso_time(std::int64_t seconds);
// The user as the client reads it, signed in through `provider`.
boost::json::object user_json(const users::Account& account, const std::string& provider);
// What a sign-up over an address that is already confirmed answers when mail confirmation is
// on: shaped as a new account's, so the answer does not tell that the address is taken.
boost::json::object unregistered_user_json(const std::string& email, std::int64_t now);
// The session answer: a fresh access token for `email`'s account with its refresh token.
boost::json::object session_json(const SessionGrant& grant, std::string access_token,
                                 std::int64_t now, boost::json::object user);

// A 303 to `location`, never stored by caches.
http::Response redirect(const std::string& location);
// `base` with the query parameters set (replacing ones of the same name).
std::string with_params(const std::string& base,
                        const std::vector<std::pair<std::string, std::string>>& params);
// The lower-case "scheme://host:port" of an absolute address; empty when it is none.
std::string origin_of(std::string_view address);

}  // namespace bilvaro::auth
