/*
 * Thin wrappers over libsodium's argon2id string API: each stored hash carries its own salt and
 * cost, so verification needs only that string.
 */
#include "auth/password.h"

#include <sodium.h>

namespace bilvaro::auth {

// sodium_init returns 0 on success, 1 when already initialised and -1 on failure.
bool init_password_hashing() { return sodium_init() >= 0; }

std::optional<std::string> hash_password(std::string_view password, PasswordCost cost) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.memory,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::nullopt;
  }
  return std::string(out);
}

bool verify_password(std::string_view password, const std::string& encoded_hash) {
  // Only argon2id strings are accepted; an empty or other string returns false without hashing.
  if (encoded_hash.rfind("$argon2id$", 0) != 0) return false;
  return crypto_pwhash_str_verify(encoded_hash.c_str(), password.data(), password.size()) == 0;
}

void verify_password_dummy(std::string_view password) {
  // The dummy hash is computed once, on the first call, at the default cost.
  static const std::string kDummy = hash_password("not a password").value_or("");
  (void)verify_password(password, kDummy);
}

}  // namespace bilvaro::auth
