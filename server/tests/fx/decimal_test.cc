/*
 * Table test for parse_scaled_decimal, which turns plain decimal text into an int64 scaled by ten
 * to the given places and bounded by a maximum, or reports why it cannot. Each row names the text,
 * the places, the maximum and either the expected scaled value or the expected fault. The value is
 * compared only when no fault is expected.
 */
#include "fx/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

namespace bilvaro::fx {
namespace {

TEST(ScaledDecimal, ReadsPlainDecimalsExactlyAndNothingElse) {
  constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
  using F = DecimalFault;
  struct Case {
    std::string_view text;
    int places;
    std::int64_t max;
    std::int64_t value;  // when `fault` is kNone
    DecimalFault fault;
  };
  // For example "12.5" at two places is 12.50, stored as 1250; a value above max and digits beyond
  // places are distinct faults, while any sign, exponent, space, separator, prefix or non-ASCII
  // digit is kNotANumber.
  const Case cases[] = {
      {"0", 0, 100, 0, F::kNone},
      {"12", 2, 10'000, 1200, F::kNone},
      {"12.5", 2, 10'000, 1250, F::kNone},
      {"1385.25", 6, kInt64Max, 1'385'250'000, F::kNone},
      {"0.000001", 6, kInt64Max, 1, F::kNone},
      {"007", 0, 100, 7, F::kNone},  // leading zeros
      {"00000000000000000000000000001.5", 1, 15, 15, F::kNone},
      {"100", 0, 100, 100, F::kNone},  // the limit itself
      {"101", 0, 100, 0, F::kTooLarge},
      {"100.01", 2, 10'000, 0, F::kTooLarge},
      {"1.5", 0, 100, 0, F::kTooManyPlaces},
      {"1.50", 1, 100, 0, F::kTooManyPlaces},  // digits count, even zeros
      {"1.0000001", 6, kInt64Max, 0, F::kTooManyPlaces},
      {"", 2, 100, 0, F::kNotANumber},
      {".5", 2, 100, 0, F::kNotANumber},
      {"5.", 2, 100, 0, F::kNotANumber},
      {".", 2, 100, 0, F::kNotANumber},
      {"1.2.3", 2, 100, 0, F::kNotANumber},
      {"-5", 2, 100, 0, F::kNotANumber},
      {"+5", 2, 100, 0, F::kNotANumber},
      {"1e3", 2, 10'000, 0, F::kNotANumber},
      {" 5", 2, 100, 0, F::kNotANumber},
      {"5 ", 2, 100, 0, F::kNotANumber},
      {"1,000", 0, 10'000, 0, F::kNotANumber},
      {"５", 0, 100, 0, F::kNotANumber},  // a full-width digit
      {"0x10", 0, 100, 0, F::kNotANumber},
      // At the edge of int64 the value is compared, never overflowed.
      {"9223372036854775807", 0, kInt64Max, kInt64Max, F::kNone},
      {"9223372036854775808", 0, kInt64Max, 0, F::kTooLarge},
      {"92233720368547758.07", 2, kInt64Max, kInt64Max, F::kNone},
      {"92233720368547758.08", 2, kInt64Max, 0, F::kTooLarge},
      {"92233720368547759", 2, kInt64Max, 0, F::kTooLarge},  // the scale's zeros overflow
      {"99999999999999999999999999999999", 0, kInt64Max, 0, F::kTooLarge},
      {"5", 0, 0, 0, F::kTooLarge},
  };
  for (const auto& c : cases) {
    auto parsed = parse_scaled_decimal(c.text, c.places, c.max);
    EXPECT_EQ(parsed.fault, c.fault) << c.text;
    // Rows with a fault carry 0 as value, and it is not compared.
    if (c.fault == F::kNone) {
      EXPECT_EQ(parsed.value, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace bilvaro::fx
