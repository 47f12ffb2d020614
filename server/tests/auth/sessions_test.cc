// On both engines: SQLite in a temporary folder and, when BILVARO_TEST_DATABASE_URL is set,
// the PostgreSQL it names (scripts/with-postgres).
#include "auth/sessions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/store/engines.h"

namespace bilvaro {
namespace {

using Sessions = testing::Storage;

// Rotation keeps the session and the user but swaps the refresh token; presenting a token that was
// already rotated ends the session, so every token issued to it stops working.
TEST_P(Sessions, RefreshTokensRotateAndReuseRevokesTheSession) {
  std::string user = add_user();
  auth::SessionStore sessions(*db_);
  auth::SessionGrant first;
  // create takes the caller's connection, so it runs inside a transaction here; the lambda copies
  // the grant out, or returns the error so the transaction fails.
  ASSERT_TRUE(db_->transaction([&](store::Connection& c) -> Status {
                   auto g = sessions.create(c, user, "email", 100);
                   if (!g) return g.error();
                   first = *g;
                   return {};
                 })
                  .ok());
  // rotate takes no connection and works on the store itself.
  auto second = sessions.rotate(first.refresh_token, 200);
  ASSERT_TRUE(second.ok()) << second.error().message;
  EXPECT_EQ(second->session_id, first.session_id);
  EXPECT_EQ(second->user_id, user);
  EXPECT_NE(second->refresh_token, first.refresh_token);
  // The token is rotated once more, so that a newer token exists to show the revocation reaches
  // past the reused one.
  auto third = sessions.rotate(second->refresh_token, 300);
  ASSERT_TRUE(third.ok());

  // The stored form is a hash, never the token itself.
  auto stored = db_->query("SELECT token_hash FROM refresh_tokens WHERE token_hash = ?",
                           {first.refresh_token});
  ASSERT_TRUE(stored.ok());
  EXPECT_TRUE(stored->empty());

  // first was spent by the first rotation, so presenting it again counts as reuse.
  auto reused = sessions.rotate(first.refresh_token, 400);
  ASSERT_FALSE(reused.ok());
  EXPECT_EQ(reused.error().code, "refresh_token_already_used");
  // The whole family is gone: even the newest token no longer works.
  auto after = sessions.rotate(third->refresh_token, 500);
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.error().code, "refresh_token_not_found");
  EXPECT_FALSE(*sessions.active(first.session_id, user));

  // A token that was never issued gets the same not-found code as one whose session was revoked.
  EXPECT_EQ(sessions.rotate("never-issued", 600).error().code, "refresh_token_not_found");
}

TEST_P(Sessions, ConcurrentUsesOfOneRefreshTokenHaveExactlyOneWinner) {
  std::string user = add_user();
  auth::SessionStore sessions(*db_);
  auth::SessionGrant grant;
  ASSERT_TRUE(db_->transaction([&](store::Connection& c) -> Status {
                   auto g = sessions.create(c, user, "email", 100);
                   if (!g) return g.error();
                   grant = *g;
                   return {};
                 })
                  .ok());
  // Atomic because four threads may increment it at the same time.
  std::atomic<int> winners{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      // Every thread presents the same token at once; only one rotation may succeed.
      if (sessions.rotate(grant.refresh_token, 200).ok()) ++winners;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(winners.load(), 1);
}

TEST_P(Sessions, SignOutScopes) {
  std::string user = add_user();
  auth::SessionStore sessions(*db_);
  std::vector<auth::SessionGrant> grants(3);
  for (auto& g : grants) {
    ASSERT_TRUE(db_->transaction([&](store::Connection& c) -> Status {
                     auto r = sessions.create(c, user, "email", 100);
                     if (!r) return r.error();
                     g = *r;
                     return {};
                   })
                    .ok());
  }
  // kLocal ends only the named session; the user's other two stay active.
  ASSERT_TRUE(sessions.revoke(grants[0].session_id, user, auth::LogoutScope::kLocal, 1).ok());
  EXPECT_FALSE(*sessions.active(grants[0].session_id, user));
  EXPECT_TRUE(*sessions.active(grants[1].session_id, user));
  // active also checks the owner: a fresh user asking about another user's session gets false.
  EXPECT_FALSE(*sessions.active(grants[1].session_id, add_user()));  // only for its own user
  // kOthers ends the user's remaining sessions but keeps the named one.
  ASSERT_TRUE(sessions.revoke(grants[1].session_id, user, auth::LogoutScope::kOthers, 1).ok());
  EXPECT_TRUE(*sessions.active(grants[1].session_id, user));
  EXPECT_FALSE(*sessions.active(grants[2].session_id, user));
  // kGlobal ends the named session as well.
  ASSERT_TRUE(sessions.revoke(grants[1].session_id, user, auth::LogoutScope::kGlobal, 1).ok());
  EXPECT_FALSE(*sessions.active(grants[1].session_id, user));
}

// Runs each TEST_P above once for each engine the Storage fixture provides.
BILVARO_ON_BOTH_ENGINES(Sessions);

}  // namespace
}  // namespace bilvaro
