#include "auth/password.h"

#include <gtest/gtest.h>

namespace bilvaro::auth {
namespace {

// A cheap cost keeps the unit test quick; the production cost is measured in bench/.
constexpr PasswordCost kTestCost{1, 8 * 1024 * 1024};

TEST(Password, HashesWithArgon2idAndVerifiesOnlyTheSamePassword) {
  ASSERT_TRUE(init_password_hashing());
  auto hash = hash_password("correct horse", kTestCost);
  ASSERT_TRUE(hash.has_value());
  EXPECT_EQ(hash->rfind("$argon2id$v=19$m=8192,t=1,p=1$", 0), 0u) << *hash;
  EXPECT_TRUE(verify_password("correct horse", *hash));
  EXPECT_FALSE(verify_password("correct horse ", *hash));
  EXPECT_FALSE(verify_password("", *hash));
  EXPECT_NE(*hash, *hash_password("correct horse", kTestCost));  // salted
  EXPECT_FALSE(verify_password("x", "$argon2i$v=19$m=8192,t=1,p=1$c2FsdHNhbHQ$aGFzaA"));
  EXPECT_FALSE(verify_password("x", "garbage"));
}

}  // namespace
}  // namespace bilvaro::auth
