/*
 * Tests the gate on requests to open an address outside the app. CheckOpenUrl reads the command's
 * JSON arguments, accepts only an https or mailto address with no program named, and copies an
 * accepted address out. GlobMatch is tested on its own.
 */
#include "host/core/opener_scope.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

namespace bilvaro {
namespace {

TEST(OpenerScopeTest, OnlyHttpsAndMailtoWithoutAProgram) {
  struct Case {
    const char* args;  // JSON object of the command's arguments
    bool allowed;
  };
  const Case cases[] = {
      {R"({"url":"https://bilvaro.example/guide"})", true},
      {R"({"url":"https://"})", true},
      {R"({"url":"https://a.example/x?y=1#z"})", true},
      {R"({"url":"mailto:help@bilvaro.example"})", true},
      {R"({"url":"mailto:"})", true},
      {R"({"url":"https://a.example/", "with":null})", true},
      {R"({"url":"http://bilvaro.example/"})", false},
      {R"({"url":"tel:+82101234567"})", false},
      {R"({"url":"HTTPS://bilvaro.example/"})", false},  // the glob is case-sensitive
      {R"({"url":"Mailto:help@bilvaro.example"})", false},
      {R"({"url":"file:///etc/passwd"})", false},
      {R"({"url":" https://leading.space/"})", false},
      {R"({"url":"bilvaro-app://localhost/app"})", false},
      {R"({"url":"https://a.example/", "with":"firefox"})", false},
      {R"({"url":"mailto:x@y", "with":""})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string url;
    const boost::json::value args = boost::json::parse(c.args);
    const Status status = CheckOpenUrl(args.get_object(), &url);
    EXPECT_EQ(status.ok(), c.allowed) << status.message();
    const std::string given(args.at("url").get_string());
    if (c.allowed) {
      EXPECT_EQ(url, given);
    } else {
      // A refusal quotes the address exactly as given.
      EXPECT_EQ(status.message(), "Not allowed to open url " + given);
    }
  }
}

TEST(OpenerScopeTest, MissingOrNonTextUrlIsAnArgumentError) {
  // An absent url, a number and null all get the argument-error message rather than the refusal
  // one.
  for (const char* args : {R"({})", R"({"url":5})", R"({"url":null})"}) {
    std::string url;
    const Status status = CheckOpenUrl(boost::json::parse(args).get_object(), &url);
    EXPECT_FALSE(status.ok()) << args;
    EXPECT_NE(status.message().find("invalid args `url`"), std::string::npos) << args;
  }
}

TEST(OpenerScopeTest, GlobStarMatchesAnyRunIncludingSlashes) {
  EXPECT_TRUE(GlobMatch("https://*", "https://a/b/c"));
  EXPECT_TRUE(GlobMatch("a*b*c", "aXXbYYc"));
  EXPECT_TRUE(GlobMatch("a*b*c", "abc"));
  // The star must reach past an earlier match: in "abcbc" the first "c" is not the end, so it
  // stretches to the last; "abcb" fails because the text does not end in "c".
  EXPECT_TRUE(GlobMatch("a*c", "abcbc"));
  EXPECT_FALSE(GlobMatch("a*c", "abcb"));
  EXPECT_FALSE(GlobMatch("https://*", "https:/"));
  EXPECT_TRUE(GlobMatch("*", ""));
  EXPECT_FALSE(GlobMatch("", "x"));
  EXPECT_FALSE(GlobMatch("a?c", "abc"));  // only "*" is special
}

}  // namespace
}  // namespace bilvaro
