/*
 * Tests which launch arguments count as links for the page and how DeepLinkState holds the latest
 * ones.
 */
#include "host/core/deep_link.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

namespace bilvaro {
namespace {

TEST(DeepLinkTest, OnlyTheBilvaroSchemeReachesThePage) {
  // Any argument starting with bilvaro: in any letter case passes, even with nothing after the
  // colon, and keeps its order; other schemes, bilvaro-app:, a bare word and a path holding
  // bilvaro: are dropped.
  const std::vector<std::string> given = {"bilvaro://auth/callback?code=x",
                                          "BilVaro://auth/callback?error=denied",
                                          "https://bilvaro.example/",
                                          "bilvaro-app://localhost/",
                                          "file:///home/a/ledger.csv",
                                          "bilvaro:",
                                          "bilvaro",
                                          "bilvaro:x",
                                          "/home/a/bilvaro:x"};
  EXPECT_EQ(
      SelectDeepLinks(given),
      (std::vector<std::string>{"bilvaro://auth/callback?code=x",
                                "BilVaro://auth/callback?error=denied", "bilvaro:", "bilvaro:x"}));
}

TEST(DeepLinkTest, CurrentIsNullUntilOpenedThenOnlyTheLatestList) {
  DeepLinkState state;
  EXPECT_EQ(state.Current(), std::nullopt);
  EXPECT_EQ(boost::json::serialize(state.CurrentJson()), "null");

  // Replace swaps the whole list rather than appending, so only the second call's link remains.
  state.Replace({"bilvaro://auth/callback?code=first", "bilvaro://x"});
  state.Replace({"bilvaro://auth/callback?code=second"});
  EXPECT_EQ(state.Current(), std::vector<std::string>{"bilvaro://auth/callback?code=second"});
  EXPECT_EQ(boost::json::serialize(state.CurrentJson()),
            R"(["bilvaro://auth/callback?code=second"])");
}

}  // namespace
}  // namespace bilvaro
