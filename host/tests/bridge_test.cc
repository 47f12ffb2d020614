/*
 * Checks the page bridge's gatekeeping: which addresses count as the private origin, which
 * commands a page may call from which window, how a posted message is parsed against the session
 * token, how listen and unlisten arguments are read, and how scripts carry values. A message with
 * the wrong token fails with the same text as a forbidden command.
 */
#include "host/core/bridge.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

namespace bilvaro::bridge {
namespace {

TEST(BridgeTest, OnlyThePrivateOriginIsPrivate) {
  // Only the scheme bilvaro-app with the host exactly localhost and no port counts; a path, query
  // or fragment may follow, but a longer host, a port or an upper-case scheme is refused.
  for (const char* address : {"bilvaro-app://localhost", "bilvaro-app://localhost/",
                              "bilvaro-app://localhost/app?x=1", "bilvaro-app://localhost#a"}) {
    EXPECT_TRUE(IsPrivateOrigin(address)) << address;
  }
  for (const char* address :
       {"bilvaro-app://localhost.evil.example/", "bilvaro-app://localhost:8080/",
        "bilvaro-app://other/", "https://localhost/", "http://localhost/", "about:blank", "",
        "BILVARO-APP://localhost/", "bilvaro-app://localhostx"}) {
    EXPECT_FALSE(IsPrivateOrigin(address)) << address;
  }
}

TEST(BridgeTest, PermissionCheck) {
  struct Case {
    const char* page;
    const char* label;
    const char* command;
    bool allowed;
  };
  // Exactly five commands pass, and only from the main label on the private origin; names match
  // case-sensitively, so SET_TRAY_TITLE and the empty name fail, and the same command from another
  // label or origin is refused.
  const Case cases[] = {
      {"bilvaro-app://localhost/app", "main", "set_tray_title", true},
      {"bilvaro-app://localhost/app", "main", "plugin:deep-link|get_current", true},
      {"bilvaro-app://localhost/app", "main", "plugin:opener|open_url", true},
      {"bilvaro-app://localhost/app", "main", "plugin:event|listen", true},
      {"bilvaro-app://localhost/app", "main", "plugin:event|unlisten", true},
      {"bilvaro-app://localhost/app", "main", "plugin:window|hide", false},
      {"bilvaro-app://localhost/app", "main", "plugin:opener|open_path", false},
      {"bilvaro-app://localhost/app", "main", "plugin:deep-link|register", false},
      {"bilvaro-app://localhost/app", "main", "SET_TRAY_TITLE", false},
      {"bilvaro-app://localhost/app", "main", "", false},
      {"bilvaro-app://localhost/app", "other", "set_tray_title", false},
      {"https://evil.example/", "main", "set_tray_title", false},
      {"https://evil.example/", "main", "plugin:opener|open_url", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.label + " " + c.command);
    const Status status = CheckPermission(c.page, c.label, c.command);
    EXPECT_EQ(status.ok(), c.allowed);
    // Every refusal names the command in one fixed sentence, the text the page receives.
    if (!c.allowed) {
      EXPECT_EQ(status.message(), "command " + std::string(c.command) + " not allowed");
    }
  }
}

TEST(BridgeTest, MessagesNeedTheTokenAndAnObjectOfArguments) {
  Call call;
  ASSERT_TRUE(
      ParseCall(R"({"token":"t0k","command":"set_tray_title","args":{"title":"a"}})", "t0k", &call)
          .ok());
  EXPECT_EQ(call.command, "set_tray_title");
  EXPECT_EQ(call.args.at("title").get_string(), "a");

  // Args may be left out; the call then carries an empty object.
  ASSERT_TRUE(
      ParseCall(R"({"token":"t0k","command":"plugin:deep-link|get_current"})", "t0k", &call).ok());
  EXPECT_TRUE(call.args.empty());

  const Status wrong = ParseCall(R"({"token":"guess","command":"set_tray_title"})", "t0k", &call);
  EXPECT_EQ(wrong.message(), "command set_tray_title not allowed");
  // A missing token, args given as an array, a message that is not an object, and text that is not
  // JSON each fail.
  EXPECT_FALSE(ParseCall(R"({"command":"set_tray_title"})", "t0k", &call).ok());
  EXPECT_FALSE(ParseCall(R"({"token":"t0k","command":"x","args":[1]})", "t0k", &call).ok());
  EXPECT_FALSE(ParseCall(R"(["token"])", "t0k", &call).ok());
  EXPECT_FALSE(ParseCall("not json", "t0k", &call).ok());
}

TEST(BridgeTest, ListenArguments) {
  std::string event;
  int64_t id = 0;
  // Listen reads its id from handler, unlisten from eventId.
  ASSERT_TRUE(ParseListenArgs(
                  kListen,
                  boost::json::parse(R"({"event":"deep-link://new-url","handler":3})").get_object(),
                  &event, &id)
                  .ok());
  EXPECT_EQ(event, "deep-link://new-url");
  EXPECT_EQ(id, 3);
  ASSERT_TRUE(
      ParseListenArgs(kUnlisten,
                      boost::json::parse(R"({"event":"tray-new-entry","eventId":4})").get_object(),
                      &event, &id)
          .ok());
  EXPECT_EQ(id, 4);
  // Refused: an event name with a space, an empty one, one with quote and bracket characters, a
  // missing handler, and a handler given as a string.
  for (const char* bad : {R"({"event":"a b","handler":1})", R"({"event":"","handler":1})",
                          R"({"event":"x\");alert(1);//","handler":1})", R"({"event":"x"})",
                          R"({"event":"x","handler":"1"})"}) {
    EXPECT_FALSE(ParseListenArgs(kListen, boost::json::parse(bad).get_object(), &event, &id).ok())
        << bad;
  }
}

TEST(BridgeTest, ScriptsCarryValuesOnlyAsJson) {
  const std::string script = BridgeScript("abc123");
  EXPECT_NE(script.find("\"abc123\""), std::string::npos);
  EXPECT_NE(script.find("\"bilvaro-app:\""), std::string::npos);
  // The template's placeholders contain '@', so a finished script must hold none.
  EXPECT_EQ(script.find('@'), std::string::npos);  // every placeholder filled

  // The event name and payload go in as JSON: the quote inside the address is escaped, and the
  // call runs only if the page has defined its dispatcher.
  EXPECT_EQ(EventScript("deep-link://new-url",
                        boost::json::parse(R"(["bilvaro://auth/callback?code=x\"</script>"])")),
            "window.__bilvaroDispatch && window.__bilvaroDispatch(\"deep-link://new-url\", "
            "[\"bilvaro://auth/callback?code=x\\\"</script>\"]);");

  std::string a;
  std::string b;
  ASSERT_TRUE(NewToken(&a).ok());
  ASSERT_TRUE(NewToken(&b).ok());
  // A token is 32 characters, and two in a row differ.
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace bilvaro::bridge
