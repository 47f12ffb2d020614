#include "util/log.h"

#include <gtest/gtest.h>

#include "util/text.h"

namespace bilvaro {
namespace {

TEST(JsonLog, StringsAreEscapedSoALineStaysOneObject) {
  struct Case {
    std::string in;
    std::string out;
  };
  for (const auto& c : std::vector<Case>{
           {"plain", R"("plain")"},
           {"say \"hi\"", R"("say \"hi\"")"},
           {"back\\slash", R"("back\\slash")"},
           {"two\nlines\r\t", R"("two\nlines\r\t")"},
           {std::string("nul\0bell\x07"
                        "del\x7f",
                        13),
            R"("nul\u0000bell\u0007del\u007f")"},
           {"가계부 €", R"("가계부 €")"},
       }) {
    EXPECT_EQ(log::json_string(c.in), c.out) << c.in;
  }
}

TEST(JsonLog, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    std::string in;
    std::string out;
  };
  for (const auto& c : std::vector<Case>{
           {"가계부 € 😀", "가계부 € 😀"},  // well-formed, kept
           {"a\xFF"
            "b",
            "a" + r + "b"},                      // a byte no UTF-8 has
           {"\xC3(", r + "("},                   // a lead byte without its follower
           {"\xE2\x82", r},                      // cut short at the end
           {"\xE2\x82(", r + "("},               // one maximal part, one U+FFFD
           {"\xC0\xAF", r + r},                  // overlong "/"
           {"\xE0\x80\xAF", r + r + r},          // overlong, three bytes
           {"\xED\xA0\x80", r + r + r},          // a UTF-16 surrogate
           {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
           {"\x80\xBF", r + r},                  // followers alone
           {"\xF0\x9F\x98", r},                  // an emoji cut short
           {"\xF0\x9F\x98\x80\xF0", "😀" + r},
       }) {
    EXPECT_EQ(replace_invalid_utf8(c.in), c.out) << c.in;
    EXPECT_TRUE(valid_utf8(replace_invalid_utf8(c.in))) << c.in;
    EXPECT_EQ(log::json_string(c.in), "\"" + c.out + "\"") << c.in;
  }
}

}  // namespace
}  // namespace bilvaro
