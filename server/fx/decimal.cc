#include "fx/decimal.h"

namespace bilvaro::fx {

namespace {
bool all_digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}
}  // namespace

ScaledDecimal parse_scaled_decimal(std::string_view text, int places, std::int64_t max) {
  auto dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  bool has_dot = dot != std::string_view::npos;
  if (whole.empty() || (has_dot && fraction.empty()) || !all_digits(whole) ||
      !all_digits(fraction)) {
    return {0, DecimalFault::kNotANumber};
  }
  if (fraction.size() > static_cast<std::size_t>(places)) return {0, DecimalFault::kTooManyPlaces};
  // Digit by digit, whole then fraction then the missing places as zeros, stopping as soon
  // as the value passes `max`: no text can overflow.
  std::int64_t value = 0;
  auto push = [&](int digit) {
    if (digit > max || value > (max - digit) / 10) return false;
    value = value * 10 + digit;
    return true;
  };
  for (char c : whole) {
    if (!push(c - '0')) return {0, DecimalFault::kTooLarge};
  }
  for (char c : fraction) {
    if (!push(c - '0')) return {0, DecimalFault::kTooLarge};
  }
  for (auto n = fraction.size(); n < static_cast<std::size_t>(places); ++n) {
    if (!push(0)) return {0, DecimalFault::kTooLarge};
  }
  return {value, DecimalFault::kNone};
}

}  // namespace bilvaro::fx
