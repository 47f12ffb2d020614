// Password hashing with argon2id (libsodium). Cost: 2 passes over 19 MiB, one lane,
// the OWASP baseline for argon2id; bench/README.md records the time per hash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bilvaro::auth {

struct PasswordCost {
  unsigned long long ops = 2;
  std::size_t memory = 19 * 1024 * 1024;
};

// Call once before any other function here; false when libsodium cannot start.
bool init_password_hashing();

// The encoded hash ("$argon2id$v=19$m=...") or nullopt when memory runs out.
std::optional<std::string> hash_password(std::string_view password, PasswordCost cost = {});
bool verify_password(std::string_view password, const std::string& encoded_hash);
// Spends the time of one verification; used when the account does not exist so that
// response times do not reveal which e-mail addresses are registered.
void verify_password_dummy(std::string_view password);

}  // namespace bilvaro::auth
