/*
 * Fetches Google's published signing keys over HTTP, caches them behind a mutex, and checks Google
 * ID tokens against them. verify reads the unverified header only for its key id and asks keys()
 * for the key set, which may refetch. It then hands the token to verify_jwt with RS256, Google's
 * two issuer spellings and the configured client ids as audiences. Last it checks the nonce, the
 * subject, the e-mail and its verified flag. http_get is the only network path, and collect caps
 * its body.
 */
#include "auth/google.h"

#include <curl/curl.h>

#include <algorithm>
#include <boost/json.hpp>

#include "auth/pkce.h"
#include "util/crypto.h"

namespace bilvaro::auth {

namespace json = boost::json;

namespace {

constexpr auto kKeyLifetime = std::chrono::hours(1);
constexpr auto kRefetchGap = std::chrono::minutes(1);

// libcurl write callback that appends each chunk to the string given as CURLOPT_WRITEDATA.
// Returning less than size * n makes libcurl abort the transfer with a write error, so a body that
// would pass 1 MiB ends the fetch instead of growing.
size_t collect(char* data, size_t size, size_t n, void* out) {
  auto* body = static_cast<std::string*>(out);
  if (body->size() + size * n > 1024 * 1024) return 0;  // a key set is a few KiB
  body->append(data, size * n);
  return size * n;
}

Error id_token_error(std::string message) {
  return Error::bad_request("invalid_id_token", std::move(message));
}

}  // namespace

Result<std::string> http_get(const std::string& url) {
  CURL* curl = curl_easy_init();
  if (!curl) return Error::internal("curl unavailable");
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  // NOSIGNAL stops libcurl from using signals for its timeout, which is unsafe when several
  // threads run transfers; the 10 s limit still applies.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Only http and https are allowed, so a configured URL with any other scheme fails in
  // curl_easy_perform.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // The status is read before cleanup, because the handle is gone afterwards; after a transport
  // failure it stays 0, but the rc check below comes first.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK)
    return Error::internal(std::string("fetch failed: ") + curl_easy_strerror(rc));
  if (status < 200 || status > 299) {
    return Error::internal("fetch answered " + std::to_string(status));
  }
  return body;
}

GoogleVerifier::GoogleVerifier(std::string jwks_url, std::vector<std::string> client_ids)
    : jwks_url_(std::move(jwks_url)), client_ids_(std::move(client_ids)) {}

Result<std::vector<Jwk>> GoogleVerifier::keys(const std::string& kid) {
  std::lock_guard lock(mutex_);
  auto now = std::chrono::steady_clock::now();
  bool known =
      std::any_of(keys_.begin(), keys_.end(), [&](const Jwk& k) { return k.kid() == kid; });
  // stale means no fetch has completed yet or the last one is over an hour old; may_refetch needs
  // a minute since then. Example: fetched 30 s ago and the kid is unknown, so no fetch happens and
  // the cached set is returned.
  bool stale = !fetched_ || now - fetched_at_ > kKeyLifetime;
  bool may_refetch = !fetched_ || now - fetched_at_ > kRefetchGap;
  if (stale || (!known && may_refetch)) {
    auto body = http_get(jwks_url_);
    // A failed fetch is an error only when nothing is cached; otherwise the old keys keep serving,
    // and because fetched_at_ is left unchanged, the next call tries again.
    if (!body) {
      if (keys_.empty())
        return Error{Fault::upstream, "jwks_unavailable", "Google's keys are unavailable"};
    } else {
      boost::system::error_code ec;
      json::value doc = json::parse(*body, ec);
      std::vector<Jwk> fresh;
      // Only entries that are objects, build as keys and use RS256 survive; anything else in the
      // document is dropped.
      if (!ec && doc.is_object()) {
        if (const auto* list = doc.as_object().if_contains("keys"); list && list->is_array()) {
          for (const auto& item : list->as_array()) {
            if (!item.is_object()) continue;
            auto key = Jwk::from_public_jwk(item.as_object());
            if (key && key->alg() == "RS256") fresh.push_back(std::move(*key));
          }
        }
      }
      // A response with no usable key keeps the previous set, yet it still counts as a fetch for
      // both timers.
      if (!fresh.empty()) keys_ = std::move(fresh);
      fetched_ = true;
      fetched_at_ = now;
    }
  }
  return keys_;
}

Result<GoogleIdentity> GoogleVerifier::verify(std::string_view id_token, std::string_view raw_nonce,
                                              std::int64_t now) {
  if (!enabled()) return Error::bad_request("provider_disabled", "Google sign-in is not enabled");
  // The key id is read before verification only to choose among Google's keys.
  std::string kid;
  // kid stays empty when the token has no dot, the header is not base64url JSON, or kid is not a
  // string; keys("") then treats it as an unknown kid.
  if (auto dot = id_token.find('.'); dot != std::string_view::npos) {
    if (auto header = base64url_decode(id_token.substr(0, dot))) {
      boost::system::error_code ec;
      json::value h = json::parse(*header, ec);
      if (!ec && h.is_object()) {
        if (const auto* k = h.as_object().if_contains("kid"); k && k->is_string()) {
          kid = std::string(k->as_string());
        }
      }
    }
  }
  auto key_set = keys(kid);
  if (!key_set) return key_set.error();
  VerifyOptions options;
  options.alg = "RS256";
  // key_set is a local that outlives the verify_jwt call below, so this pointer stays valid for
  // it.
  options.keys = &*key_set;
  options.issuers = {"https://accounts.google.com", "accounts.google.com"};
  options.audiences = client_ids_;
  options.now = now;
  // Allows 30 seconds of clock skew on exp, nbf and iat.
  options.leeway = 30;
  auto claims = verify_jwt(id_token, options);
  if (!claims) return id_token_error("ID token rejected: " + claims.error().message);
  const auto* nonce = claims->if_contains("nonce");
  // The token's nonce must equal hash_nonce of the client's raw nonce, compared in constant time;
  // an empty raw nonce is refused before any comparison.
  if (raw_nonce.empty() || !nonce || !nonce->is_string() ||
      !constant_time_equal(nonce->as_string(), hash_nonce(raw_nonce))) {
    return id_token_error("Nonces mismatch");
  }
  GoogleIdentity identity;
  if (const auto* sub = claims->if_contains("sub"); sub && sub->is_string()) {
    identity.subject = std::string(sub->as_string());
  }
  if (const auto* email = claims->if_contains("email"); email && email->is_string()) {
    identity.email = std::string(email->as_string());
    // Lower-cases byte by byte in ASCII only; bytes above 0x7F pass through unchanged.
    std::transform(identity.email.begin(), identity.email.end(), identity.email.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }
  if (const auto* v = claims->if_contains("email_verified")) {
    // Accepts a JSON true or the string "true". Any other value, or a missing claim, leaves the
    // flag false, and the check below then refuses the token.
    identity.email_verified =
        (v->is_bool() && v->as_bool()) || (v->is_string() && v->as_string() == "true");
  }
  if (identity.subject.empty() || identity.email.empty()) {
    return id_token_error("ID token lacks a subject or an e-mail address");
  }
  if (!identity.email_verified) {
    return id_token_error("Google has not verified this e-mail address");
  }
  return identity;
}

}  // namespace bilvaro::auth
