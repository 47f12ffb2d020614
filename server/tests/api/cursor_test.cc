/*
 * Checks that a cursor key of day, creation time and id comes back intact after encoding and
 * decoding. It also checks that decoding gives no key for empty, non-encoded or malformed input.
 */
#include "api/cursor.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

TEST(Cursor, RoundTripsAndRefusesForgeries) {
  api::CursorKey key{"2026-11-14", 1797094236123456, "0b7c2a52-6c1e-4b8a-9d55-6f1f2b7f5e01"};
  auto back = api::decode_cursor(api::encode_cursor(key));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->day, key.day);
  EXPECT_EQ(back->created, key.created);
  EXPECT_EQ(back->id, key.id);
  const char* forged[] = {"", "garbage", "YzF8MjAyNi0xMS0xNHwxfHg",  // c1|2026-11-14|1|x
                          "YzF8MjAyNi0wMi0zMHwxfDBiN2MyYTUyLTZjMWUtNGI4YS05ZDU1LTZmMWYyYjdmNWUwMQ"};
  for (const char* f : forged) EXPECT_FALSE(api::decode_cursor(f).has_value()) << f;
}

}  // namespace
}  // namespace bilvaro
