/*
 * Checks that ParseTrayTitle reads an optional string "title" from a JSON object into an optional
 * string, and that TrayTooltip builds the tooltip from the result.
 */
#include "host/core/tray_title.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

namespace bilvaro {
namespace {

TEST(TrayTitleTest, ArgumentAndTooltip) {
  struct Case {
    const char* args;
    std::optional<std::string> title;
    const char* tooltip;
  };
  const Case cases[] = {
      {R"({"title":"오늘 지출: 15,500원"})", "오늘 지출: 15,500원", "콩지 · 오늘 지출: 15,500원"},
      {R"({"title":""})", "", "콩지 · "},
      {R"({"title":null})", std::nullopt, "콩지"},
      {R"({})", std::nullopt, "콩지"},
      {R"({"other":1})", std::nullopt, "콩지"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Starting from a non-empty value shows that a null or absent title resets the title to
    // nullopt rather than keeping the previous one. An empty string is kept and still gets the
    // separator.
    std::optional<std::string> title = "previous";
    ASSERT_TRUE(ParseTrayTitle(boost::json::parse(c.args).get_object(), &title).ok());
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(TrayTooltip(title), c.tooltip);
  }
}

TEST(TrayTitleTest, NonTextTitleIsRefusedAndChangesNothing) {
  // Numbers, booleans, arrays and objects are each refused with a message naming `title`, and the
  // earlier value stays.
  for (const char* args :
       {R"({"title":5})", R"({"title":true})", R"({"title":["a"]})", R"({"title":{"text":"a"}})"}) {
    SCOPED_TRACE(args);
    std::optional<std::string> title = "kept";
    const Status status = ParseTrayTitle(boost::json::parse(args).get_object(), &title);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("invalid args `title`"), std::string::npos);
    EXPECT_EQ(title, "kept");
  }
}

}  // namespace
}  // namespace bilvaro
