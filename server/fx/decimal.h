// Plain decimal text read exactly, for amounts and exchange rates: "1385.25" with six places
// is 1385250000. One reader, so every decimal the server accepts follows the same rules.
#pragma once

#include <cstdint>
#include <string_view>

namespace bilvaro::fx {

enum class DecimalFault {
  kNone,
  kNotANumber,     // empty, a sign, an exponent, a blank, a lone or second '.', a letter
  kTooManyPlaces,  // more fraction digits than `places`, even zeros ("1.50" with one place)
  kTooLarge,       // above `max` once scaled
};

struct ScaledDecimal {
  std::int64_t value = 0;  // the number times 10^places, when `fault` is kNone
  DecimalFault fault = DecimalFault::kNone;
};

// Reads digits, optionally followed by '.' and at least one more digit, as the number times
// 10^`places` (0..18). Leading zeros are allowed ("007" is 7); the value is compared with
// `max` (already scaled) without overflowing, however many digits the text has.
ScaledDecimal parse_scaled_decimal(std::string_view text, int places, std::int64_t max);

}  // namespace bilvaro::fx
