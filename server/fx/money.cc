/*
 * Moves amounts between JSON main-unit numbers and integer minor units for the four currencies in
 * kCurrencies, writes them for display and converts them through per-dollar rates. Decimal text,
 * typed or printed from a JSON double, goes through parse_scaled_decimal with the limit scaled to
 * minor units. JSON integers are bounded and multiplied directly. format_money and convert work in
 * 128 bits so negation and rate products cannot wrap.
 */
#include "fx/money.h"

#include <array>
#include <charconv>
#include <cstdlib>

#include "fx/decimal.h"

namespace bilvaro::fx {

namespace {

__extension__ typedef __int128 Wide;

constexpr std::array<Currency, 4> kCurrencies{{{"KRW", 0}, {"USD", 2}, {"SGD", 2}, {"JPY", 0}}};

std::int64_t pow10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Parses plain decimal text ("123", "12.5") into minor units with `exponent` digits.
ParsedAmount parse_decimal(std::string_view text, const Currency& c) {
  // The limit is kMaxMainUnits in minor units: for USD, 100,000,000,000 × 100 =
  // 10,000,000,000,000.
  auto parsed = parse_scaled_decimal(text, c.exponent, kMaxMainUnits * pow10(c.exponent));
  switch (parsed.fault) {
    case DecimalFault::kNone:
      // "0" and "0.00" are valid decimals, so zero is refused here rather than by the reader.
      if (parsed.value <= 0) return {0, "must be above 0"};
      return {parsed.value, ""};
    case DecimalFault::kNotANumber:
      return {0, "must be a number"};
    case DecimalFault::kTooManyPlaces:
      return {0, c.exponent == 0 ? "must be a whole number of " + std::string(c.code)
                                 : "has more than " + std::to_string(c.exponent) +
                                       " decimals for " + std::string(c.code)};
    // Falls through to the shared message after the switch.
    case DecimalFault::kTooLarge:
      break;
  }
  return {0, "must be at most " + std::to_string(kMaxMainUnits)};
}

}  // namespace

std::optional<Currency> find_currency(std::string_view code) {
  for (const auto& c : kCurrencies) {
    if (c.code == code) return c;
  }
  return std::nullopt;
}

ParsedAmount parse_amount(const boost::json::value& v, const Currency& c) {
  // The int64 branch refuses zero and negatives before the cast to unsigned, so the cast never
  // turns a negative into a huge value.
  if (v.is_int64() || v.is_uint64()) {
    if (v.is_int64() && v.get_int64() <= 0) return {0, "must be above 0"};
    std::uint64_t u = v.is_int64() ? static_cast<std::uint64_t>(v.get_int64()) : v.get_uint64();
    if (u > static_cast<std::uint64_t>(kMaxMainUnits)) {
      return {0, "must be at most " + std::to_string(kMaxMainUnits)};
    }
    // u is at most 10^11 and the scale at most 100, so the product fits in int64; 12 USD gives
    // 1200.
    return {static_cast<std::int64_t>(u) * pow10(c.exponent), ""};
  }
  if (v.is_double()) {
    double d = v.get_double();
    // Written as !(d > 0) so NaN is refused too.
    if (!(d > 0)) return {0, "must be above 0"};
    if (d > static_cast<double>(kMaxMainUnits)) {
      return {0, "must be at most " + std::to_string(kMaxMainUnits)};
    }
    std::array<char, 64> buf{};
    // Fixed notation with no precision prints the shortest text that reads back to d, so 12.34
    // becomes "12.34" and then 1234 cents; 1e-7 prints "0.0000001" and is refused for its places.
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::fixed);
    if (r.ec != std::errc()) return {0, "must be a number"};
    return parse_decimal(std::string_view(buf.data(), r.ptr - buf.data()), c);
  }
  return {0, "must be a number"};
}

boost::json::value amount_json(std::int64_t minor, const Currency& c) {
  std::int64_t scale = pow10(c.exponent);
  // A whole amount stays an exact JSON integer; 1250 cents of USD becomes the double 12.5.
  if (minor % scale == 0) return minor / scale;
  return static_cast<double>(minor) / static_cast<double>(scale);
}

std::string format_money(std::int64_t minor, const Currency& c) {
  // Widened before negation so the most negative int64 still has an absolute value.
  Wide v = minor < 0 ? -static_cast<Wide>(minor) : static_cast<Wide>(minor);
  std::int64_t scale = pow10(c.exponent);
  std::string digits = std::to_string(static_cast<std::int64_t>(v / scale));
  std::string whole;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Puts a comma before each group of three counted from the right: "1200" becomes "1,200".
    if (i > 0 && (digits.size() - i) % 3 == 0) whole.push_back(',');
    whole.push_back(digits[i]);
  }
  if (c.exponent > 0) {
    std::string frac = std::to_string(static_cast<std::int64_t>(v % scale));
    // Pads the fraction to the currency's places: 5 cents gives "0.05", not "0.5".
    whole += "." + std::string(c.exponent - frac.size(), '0') + frac;
  }
  if (c.code == "KRW") return whole + "원";
  if (c.code == "USD") return "$" + whole;
  if (c.code == "SGD") return "S$" + whole;
  if (c.code == "JPY") return "¥" + whole;
  return whole + " " + std::string(c.code);
}

// Computes minor × to_per_usd × 10^to.exponent ÷ (from_per_usd × 10^from.exponent). For 1000 KRW
// at 1385.25 won per dollar to USD: 100,000,000,000 ÷ 1,385,250,000 is 72 with remainder
// 262,000,000, which is less than half the divisor, so the result is 72 cents.
std::int64_t convert(std::int64_t minor, const Currency& from, std::int64_t from_per_usd,
                     const Currency& to, std::int64_t to_per_usd) {
  if (from.code == to.code) return minor;
  Wide num = static_cast<Wide>(minor) * to_per_usd * pow10(to.exponent);
  Wide den = static_cast<Wide>(from_per_usd) * pow10(from.exponent);
  bool negative = (num < 0) != (den < 0);
  if (num < 0) num = -num;
  if (den < 0) den = -den;
  Wide q = num / den;
  // The remainder is compared on absolute values, and the sign is put back afterwards, so ties
  // round away from zero for either sign.
  if ((num % den) * 2 >= den) ++q;  // half away from zero
  return static_cast<std::int64_t>(negative ? -q : q);
}

std::optional<std::int64_t> parse_rate(std::string_view text) {
  // Six places match kRateScale, and zero is refused like any other non-positive rate.
  auto parsed = parse_scaled_decimal(text, 6, kMaxRate);
  if (parsed.fault != DecimalFault::kNone || parsed.value <= 0) return std::nullopt;
  return parsed.value;
}

}  // namespace bilvaro::fx
