#include "util/text.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

TEST(Text, DisplayNameIsTheAddressesLocalPart) {
  EXPECT_EQ(default_display_name("jiwoo.kim@example.com"), "jiwoo.kim");
  EXPECT_EQ(default_display_name("a@b@example.com"), "a");
  EXPECT_EQ(default_display_name("no-at-sign"), "no-at-sign");
  EXPECT_EQ(default_display_name("@example.com"), "@example.com");
}

}  // namespace
}  // namespace bilvaro
