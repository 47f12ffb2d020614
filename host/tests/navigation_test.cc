#include "host/core/navigation.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

TEST(NavigationTest, TheWindowStaysOnThePrivateOriginAndNoOtherWindowOpens) {
  constexpr auto kMain = NavigationKind::kInWindow;
  constexpr auto kNew = NavigationKind::kNewWindow;
  constexpr auto kAllow = NavigationDecision::kAllow;
  constexpr auto kRefuse = NavigationDecision::kRefuse;
  constexpr auto kDownload = NavigationDecision::kDownload;
  struct Case {
    NavigationKind kind;
    const char* address;
    NavigationDecision expected;
  };
  const Case cases[] = {
      // The embedded site's own moves: start page, routes, queries, fragments.
      {kMain, "bilvaro-app://localhost/index.html", kAllow},
      {kMain, "bilvaro-app://localhost", kAllow},
      {kMain, "bilvaro-app://localhost/auth/callback?code=x", kAllow},
      {kMain, "bilvaro-app://localhost?x=1", kAllow},
      {kMain, "bilvaro-app://localhost#top", kAllow},
      // What a drop or a stray script would put in the application's place.
      {kMain, "file:///home/someone/receipt.pdf", kRefuse},
      {kMain, "https://bilvaro.example/guide", kRefuse},
      {kMain, "http://example.invalid/", kRefuse},
      {kMain, "mailto:help@bilvaro.example", kRefuse},
      {kMain, "about:blank", kRefuse},
      {kMain, "data:text/html,<h1>x</h1>", kRefuse},
      {kMain, "bilvaro://auth/callback?code=x", kRefuse},
      {kMain, "", kRefuse},
      // Look-alikes of the private origin.
      {kMain, "bilvaro-app://localhost.evil.example/", kRefuse},
      {kMain, "bilvaro-app://localhost:8080/", kRefuse},
      {kMain, "bilvaro-app://localhost@evil.example/", kRefuse},
      {kMain, "bilvaro-app://other/", kRefuse},
      {kMain, "BILVARO-APP://localhost/", kRefuse},
      // A blob the page made is saved as a file; any other blob is refused.
      {kMain, "blob:bilvaro-app://localhost/6c1e7f0a-1b2c-4d5e-8f90-123456789abc", kDownload},
      {kMain, "blob:bilvaro-app://localhost/", kRefuse},
      {kMain, "blob:bilvaro-app://localhost.evil.example/6c1e", kRefuse},
      {kMain, "blob:https://evil.example/6c1e", kRefuse},
      {kMain, "blob:null/6c1e", kRefuse},
      {kNew, "blob:bilvaro-app://localhost/6c1e", kRefuse},
      // Never a second window, whatever it would show.
      {kNew, "https://bilvaro.example/", kRefuse},
      {kNew, "bilvaro-app://localhost/app", kRefuse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " as kind " + std::to_string(static_cast<int>(c.kind)));
    EXPECT_EQ(DecideNavigation(c.kind, c.address), c.expected);
  }
}

}  // namespace
}  // namespace bilvaro
