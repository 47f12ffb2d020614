/*
 * Tests reading the server address from a settings file. ParseOrigin reduces text to a lower-case
 * scheme, host and port or refuses it. ServerSettingFromValues applies that to the url and site
 * keys. The error messages name the file, the key and the expected form.
 */
#include "host/core/server_setting.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

TEST(ServerSettingTest, AnOriginIsSchemeHostAndPortOnly) {
  struct Case {
    const char* text;
    const char* origin;  // nullptr: refused
  };
  const Case cases[] = {
      {"https://ledger.example.com", "https://ledger.example.com"},
      {"http://127.0.0.1:18080", "http://127.0.0.1:18080"},
      {"HTTPS://Ledger.Example.COM:8443/", "https://ledger.example.com:8443"},
      {"http://[::1]:8080", "http://[::1]:8080"},
      {"http://localhost", "http://localhost"},
      {"https://xn--9n2b.example", "https://xn--9n2b.example"},
      // Other schemes, or none.
      {"ftp://ledger.example.com", nullptr},
      {"ledger.example.com", nullptr},
      {"//ledger.example.com", nullptr},
      {"bilvaro-app://localhost", nullptr},
      {"", nullptr},
      // More than an origin.
      {"https://ledger.example.com/api", nullptr},
      {"https://ledger.example.com//", nullptr},
      {"https://ledger.example.com?x=1", nullptr},
      {"https://ledger.example.com#top", nullptr},
      {"https://user@ledger.example.com", nullptr},
      {"https://ledger.example.com /", nullptr},
      // Broken hosts and ports.
      {"https://", nullptr},
      {"https://:8080", nullptr},
      {"https://-ledger.example.com", nullptr},
      {"https://ledger..example.com", nullptr},
      {"https://ledger_example.com", nullptr},
      {"http://127.0.0.256", nullptr},
      {"http://127.0.1", nullptr},
      {"http://[::1", nullptr},
      {"http://[zz::1]", nullptr},
      {"http://127.0.0.1:", nullptr},
      {"http://127.0.0.1:0", nullptr},
      {"http://127.0.0.1:65536", nullptr},
      {"http://127.0.0.1:80x", nullptr},
  };
  // The broken-host cases require non-empty labels without a leading "-" or any "_", dotted IPv4
  // with four parts each at most 255, IPv6 in closed brackets with hex digits, and a port of
  // digits from 1 to 65535.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::string> origin = ParseOrigin(c.text);
    if (c.origin == nullptr) {
      EXPECT_FALSE(origin.has_value()) << *origin;
    } else {
      ASSERT_TRUE(origin.has_value());
      EXPECT_EQ(*origin, c.origin);
    }
  }
}

TEST(ServerSettingTest, TheSiteFollowsTheServerUnlessGiven) {
  ServerSetting setting;
  // With no site given, the site copies the already parsed url, so both lose the trailing slash.
  ASSERT_TRUE(
      ServerSettingFromValues("f.ini", "http://127.0.0.1:18080/", std::nullopt, &setting).ok());
  EXPECT_EQ(setting.url, "http://127.0.0.1:18080");
  EXPECT_EQ(setting.site, "http://127.0.0.1:18080");
  ASSERT_TRUE(ServerSettingFromValues("f.ini", "https://api.example.com", "https://www.example.com",
                                      &setting)
                  .ok());
  EXPECT_EQ(setting.url, "https://api.example.com");
  EXPECT_EQ(setting.site, "https://www.example.com");
}

TEST(ServerSettingTest, AWrongValueIsRefusedNamingTheFileTheKeyAndWhatIsExpected) {
  struct Case {
    std::optional<std::string> url;
    std::optional<std::string> site;
    const char* key_and_value;
  };
  // Each case fails on a different key: a url without a scheme, a site with a path, and a missing
  // url even though a site is given.
  const Case cases[] = {
      {"127.0.0.1:18080", std::nullopt, "[server] url = \"127.0.0.1:18080\""},
      {"https://api.example.com", "https://www.example.com/join", "[server] site = "},
      {std::nullopt, "https://www.example.com", "[server] has no url"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key_and_value);
    // Starts from marked values so the test can see that a failed read leaves the setting as it
    // was.
    ServerSetting setting{"http://unchanged", "http://unchanged"};
    const Status status =
        ServerSettingFromValues("/home/p/.config/bilvaro/desktop.ini", c.url, c.site, &setting);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message().rfind("/home/p/.config/bilvaro/desktop.ini: ", 0), 0u)
        << status.message();
    EXPECT_NE(status.message().find(c.key_and_value), std::string::npos) << status.message();
    EXPECT_NE(status.message().find("http or https origin"), std::string::npos);
    // Each refusal states what is expected and mentions "built with", whichever key failed.
    EXPECT_NE(status.message().find("built with"), std::string::npos);
    EXPECT_EQ(setting.url, "http://unchanged");
  }
  // A file that cannot be read at all keeps the reader's own reason and still spells out the
  // expected "[server]" url form.
  const std::string unreadable = UnreadableSettingMessage("/x/desktop.ini", "line 2 is broken");
  EXPECT_EQ(unreadable.rfind("/x/desktop.ini: ", 0), 0u);
  EXPECT_NE(unreadable.find("line 2 is broken"), std::string::npos);
  EXPECT_NE(unreadable.find("[server] with url = an http or https origin"), std::string::npos);
}

}  // namespace
}  // namespace bilvaro
