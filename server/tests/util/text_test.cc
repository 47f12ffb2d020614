/*
 * Tests the default display name taken from an email address, and UTF-8 validation of well-formed
 * and malformed byte sequences.
 */
#include "util/text.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

TEST(Text, DisplayNameIsTheAddressesLocalPart) {
  EXPECT_EQ(default_display_name("jiwoo.kim@example.com"), "jiwoo.kim");
  // The name ends at the first @.
  EXPECT_EQ(default_display_name("a@b@example.com"), "a");
  // Without an @ the whole text is kept.
  EXPECT_EQ(default_display_name("no-at-sign"), "no-at-sign");
  // An @ at the start would leave an empty name, so the whole address is returned.
  EXPECT_EQ(default_display_name("@example.com"), "@example.com");
}

TEST(Utf8, AcceptsWellFormedAndRefusesMalformed) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"\xea\xb0\x80\xea\xb3\x84\xeb\xb6\x80", true},  // 가계부
      {"\xf0\x9f\x92\xb0", true},                      // 4-byte emoji
      {"\xc3", false},                                 // truncated
      {"\xc0\xaf", false},                             // overlong "/"
      {"\xed\xa0\x80", false},                         // surrogate
      {"\xf4\x90\x80\x80", false},                     // above U+10FFFF
      {"\xff", false},
  };
  for (const auto& c : cases) EXPECT_EQ(valid_utf8(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace bilvaro
