// Exact money: amounts are integers in the currency's minor unit (KRW and JPY: 1, USD and
// SGD: 0.01). The wire carries main units as JSON numbers; this module is the only place
// that crosses between the two, and it never rounds a typed amount.
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bilvaro::fx {

struct Currency {
  std::string_view code;
  int exponent;  // digits after the decimal point of the main unit
};

// The currencies the service accepts; nullopt for any other code.
std::optional<Currency> find_currency(std::string_view code);

// The largest amount accepted anywhere, in main units of any currency.
inline constexpr std::int64_t kMaxMainUnits = 100'000'000'000;

// Reads a positive amount in `currency` from a JSON number. Refuses zero, negatives, more
// decimals than the currency has, non-numbers and amounts above kMaxMainUnits; the error
// is a sentence for people. A fractional JSON number is read as its shortest decimal text
// (what the sender wrote), so 12.34 is 1234 cents and never 1233.
struct ParsedAmount {
  std::int64_t minor = 0;
  std::string error;  // empty when `minor` holds the amount
};
ParsedAmount parse_amount(const boost::json::value& v, const Currency& currency);

// The amount as a JSON number in main units: an integer when it has no fraction.
boost::json::value amount_json(std::int64_t minor, const Currency& currency);

// The amount written as the interface writes money: the absolute value, digits grouped by
// three with ",", the currency's decimals, and its symbol ("12,000원", "$12.50", "S$3.00",
// "¥1,200"); the same in every language.
std::string format_money(std::int64_t minor, const Currency& currency);

// Converts `minor` of `from` into `to`, given how many units of each buy one US dollar
// (scaled by kRateScale). Rounds half away from zero to the target's minor unit.
inline constexpr std::int64_t kRateScale = 1'000'000;
std::int64_t convert(std::int64_t minor, const Currency& from, std::int64_t from_per_usd,
                     const Currency& to, std::int64_t to_per_usd);

// Parses a decimal rate text such as "1385.25" into kRateScale units; nullopt when it is
// not a positive decimal with at most six fraction digits below a billion (kMaxRate).
inline constexpr std::int64_t kMaxRate = 1'000'000'000 * kRateScale - 1;
std::optional<std::int64_t> parse_rate(std::string_view text);

}  // namespace bilvaro::fx
