/*
 * Tests the money helpers. parse_amount reads a JSON number into integer minor units of a
 * currency. amount_json writes minor units back as a JSON number in main units. convert moves
 * minor units between currencies through per-dollar rates. The currencies come from find_currency;
 * as the cases show, KRW and JPY take no decimals, and USD and SGD take two.
 */
#include "fx/money.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "api/respond.h"

namespace bilvaro::fx {
namespace {

namespace json = boost::json;

const Currency kKrw = *find_currency("KRW");
const Currency kUsd = *find_currency("USD");
const Currency kJpy = *find_currency("JPY");
const Currency kSgd = *find_currency("SGD");

TEST(ParseAmount, ReadsWhatWasWrittenInMinorUnits) {
  struct Case {
    const char* json;
    const Currency& currency;
    std::int64_t minor;
  };
  // Decimal text is read exactly, so 0.1 dollar is 10 cents with no binary rounding, and exponent
  // form is accepted when it lands on whole minor units.
  const Case cases[] = {
      {"12000", kKrw, 12000},
      {"12.34", kUsd, 1234},
      {"0.1", kUsd, 10},
      {"0.29", kSgd, 29},
      {"1.1", kUsd, 110},
      {"980", kJpy, 980},
      {"1e3", kKrw, 1000},
      {"99999999999.99", kUsd, 9999999999999},
      {"100000000000", kKrw, 100000000000},
  };
  for (const auto& c : cases) {
    auto parsed = parse_amount(json::parse(c.json), c.currency);
    EXPECT_EQ(parsed.error, "") << c.json;
    EXPECT_EQ(parsed.minor, c.minor) << c.json;
  }
}

TEST(ParseAmount, RefusesWhatIsNoAmount) {
  struct Case {
    const char* json;
    const Currency& currency;
  };
  // Refused: zero and negatives, more decimals than the currency has, non-numbers, and values past
  // 100000000000 won or 99999999999.99 dollars, including the largest unsigned 64-bit integer.
  const Case cases[] = {{"0", kKrw},
                        {"-1", kKrw},
                        {"-0.5", kUsd},
                        {"10.5", kKrw},
                        {"1.234", kUsd},
                        {"0.001", kSgd},
                        {"\"5\"", kKrw},
                        {"null", kKrw},
                        {"true", kKrw},
                        {"1e12", kKrw},
                        {"100000000000.01", kUsd},
                        {"18446744073709551615", kKrw}};
  for (const auto& c : cases) {
    EXPECT_NE(parse_amount(json::parse(c.json), c.currency).error, "") << c.json;
  }
}

TEST(AmountJson, WritesMainUnitsPlainly) {
  EXPECT_EQ(api::to_json_text(amount_json(1234, kUsd)), "12.34");
  // Zero cents at the end are dropped, and an amount under one main unit keeps its leading zero.
  EXPECT_EQ(api::to_json_text(amount_json(1200, kUsd)), "12");
  EXPECT_EQ(api::to_json_text(amount_json(5, kUsd)), "0.05");
  EXPECT_EQ(api::to_json_text(amount_json(4500, kKrw)), "4500");
  EXPECT_EQ(api::to_json_text(amount_json(9999999999999, kUsd)), "99999999999.99");
}

TEST(Convert, RoundsHalfAwayFromZeroToTheTargetUnit) {
  // Each rate is units of its currency per dollar, scaled by kRateScale; the dollar's own rate is
  // kRateScale itself.
  const std::int64_t krw = 1440 * kRateScale;
  const std::int64_t usd = kRateScale;
  EXPECT_EQ(convert(1234, kUsd, usd, kKrw, krw), 17770);  // 12.34 x 1440 = 17769.6
  EXPECT_EQ(convert(1000, kKrw, krw, kUsd, usd), 69);     // 0.694... dollars
  // 1 won at 200 won per dollar is exactly half a cent: away from zero either way.
  EXPECT_EQ(convert(1, kKrw, 200 * kRateScale, kUsd, usd), 1);
  EXPECT_EQ(convert(-1, kKrw, 200 * kRateScale, kUsd, usd), -1);
  EXPECT_EQ(convert(777, kJpy, 150 * kRateScale, kJpy, 150 * kRateScale), 777);
  // The largest amount converts without overflow.
  EXPECT_EQ(convert(10000000000000, kUsd, usd, kKrw, krw), 144000000000000);
}

}  // namespace
}  // namespace bilvaro::fx
