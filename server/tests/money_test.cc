/*
 * Tests money handling that needs no ledger: exact parsing of decimal text into scaled integers,
 * JSON amounts held in each currency's minor units, conversion through per-dollar rates with
 * half-away-from-zero rounding, and rate lookup by date. Rates carry six decimal places, as the
 * CSV test shows with 1440.5 read as 1,440,500,000. One test writes rates to a throwaway database
 * file and checks that convert_on, reading inside a transaction, gives exactly what the in-memory
 * RateTable gives for the same rows.
 */
#include "fx/money.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <limits>

#include "api/respond.h"
#include "fx/decimal.h"
#include "fx/rates.h"
#include "util/crypto.h"

namespace bilvaro::fx {
namespace {

namespace json = boost::json;

// find_currency results are dereferenced during static initialisation, so each of these codes must
// be known.
const Currency kKrw = *find_currency("KRW");
const Currency kUsd = *find_currency("USD");
const Currency kJpy = *find_currency("JPY");
const Currency kSgd = *find_currency("SGD");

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
  // The value is the text times ten to the number of places: "12" at 2 places is 1200. More
  // fractional digits than places is kTooManyPlaces, trailing zeros included. A value equal to max
  // is allowed, and anything above it is kTooLarge. Only ASCII digits with at most one point that
  // has digits on both sides are read; anything else is kNotANumber. "92233720368547759" at 2
  // places would be 9,223,372,036,854,775,900, past the int64 maximum.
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
    // The value is compared only when parsing succeeded; on a fault it is not specified.
    if (c.fault == F::kNone) {
      EXPECT_EQ(parsed.value, c.value) << c.text;
    }
  }
}

// USD and SGD have two minor places, so 12.34 dollars is 1234 cents; KRW and JPY have none. An
// exponent is read as a number: 1e3 won is 1000.
TEST(ParseAmount, ReadsWhatWasWrittenInMinorUnits) {
  struct Case {
    const char* json;
    const Currency& currency;
    std::int64_t minor;
  };
  // The last two rows are the largest amounts accepted: 99,999,999,999.99 dollars and 100 billion
  // won.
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
  // Refused: zero and negatives, more places than the currency has (10.5 won, 1.234 dollars),
  // strings, null and booleans, 1e12 won past the 100 billion limit, and the uint64 maximum.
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
  // Minor units are written back as main units: 1234 cents is 12.34, and a zero fraction is
  // dropped, so 1200 cents is written as 12.
  EXPECT_EQ(api::to_json_text(amount_json(1234, kUsd)), "12.34");
  EXPECT_EQ(api::to_json_text(amount_json(1200, kUsd)), "12");
  // Five cents keeps its leading zero: 0.05.
  EXPECT_EQ(api::to_json_text(amount_json(5, kUsd)), "0.05");
  EXPECT_EQ(api::to_json_text(amount_json(4500, kKrw)), "4500");
  EXPECT_EQ(api::to_json_text(amount_json(9999999999999, kUsd)), "99999999999.99");
}

TEST(Convert, RoundsHalfAwayFromZeroToTheTargetUnit) {
  // Rates are units per dollar scaled by kRateScale; the dollar itself is exactly kRateScale.
  const std::int64_t krw = 1440 * kRateScale;
  const std::int64_t usd = kRateScale;
  EXPECT_EQ(convert(1234, kUsd, usd, kKrw, krw), 17770);  // 12.34 x 1440 = 17769.6
  // 1000 won at 1440 won per dollar is 69.4 cents, which rounds down to 69.
  EXPECT_EQ(convert(1000, kKrw, krw, kUsd, usd), 69);     // 0.694... dollars
  // 1 won at 200 won per dollar is exactly half a cent: away from zero either way.
  EXPECT_EQ(convert(1, kKrw, 200 * kRateScale, kUsd, usd), 1);
  EXPECT_EQ(convert(-1, kKrw, 200 * kRateScale, kUsd, usd), -1);
  // The same currency at the same rate comes back unchanged.
  EXPECT_EQ(convert(777, kJpy, 150 * kRateScale, kJpy, 150 * kRateScale), 777);
  // The largest amount converts without overflow.
  EXPECT_EQ(convert(10000000000000, kUsd, usd, kKrw, krw), 144000000000000);
}

TEST(RateTable, UsesTheRateThatHoldsOnTheDate) {
  RateTable table({{"KRW", "2026-01-01", 1400 * kRateScale},
                   {"KRW", "2026-04-01", 1300 * kRateScale},
                   {"JPY", "2026-01-01", 150 * kRateScale}});
  // per_usd takes the latest row on or before the date, so 31 March still uses the January rate.
  EXPECT_EQ(table.per_usd("KRW", "2026-03-31"), 1400 * kRateScale);
  EXPECT_EQ(table.per_usd("KRW", "2026-04-01"), 1300 * kRateScale);
  EXPECT_EQ(table.per_usd("KRW", "2020-01-01"), 1400 * kRateScale);  // before all: earliest
  // USD needs no row; its rate is always kRateScale. A currency with no row, SGD here, gives
  // nothing.
  EXPECT_EQ(table.per_usd("USD", "2020-01-01"), kRateScale);
  EXPECT_FALSE(table.per_usd("SGD", "2026-01-01").has_value());
  // 150 yen at 150 per dollar is one dollar, which is 1400 won in February and 1300 won after the
  // April row.
  EXPECT_EQ(table.convert(150, "JPY", "KRW", "2026-02-01"), 1400);
  EXPECT_EQ(table.convert(150, "JPY", "KRW", "2026-05-01"), 1300);
  EXPECT_FALSE(table.convert(100, "SGD", "KRW", "2026-01-01").has_value());
}

TEST(RateTable, ConversionsInATransactionReadTheSameRatesAsTheWholeTable) {
  namespace fs = std::filesystem;
  // A random uuid keeps this directory apart from other runs.
  fs::path dir = fs::temp_directory_path() / ("bilvaro-rates-" + random_uuid());
  fs::create_directories(dir);
  {
    auto db = store::open_database((dir / "rates.db").string(), 1);
    ASSERT_TRUE(db.ok()) << db.error().message;
    const std::vector<RateRow> rows = {{"KRW", "2026-01-01", 1400 * kRateScale},
                                       {"KRW", "2026-04-01", 1300 * kRateScale},
                                       {"JPY", "2026-01-01", 150 * kRateScale},
                                       {"JPY", "2026-07-01", 140'500'000}};
    ASSERT_TRUE(replace_rates(**db, rows).ok());
    RateTable table(rows);
    struct Case {
      std::int64_t minor;
      const char* from;
      const char* to;
      const char* date;
    };
    const Case cases[] = {
        {150, "JPY", "KRW", "2026-02-01"},    {150, "JPY", "KRW", "2026-05-01"},
        {12345, "KRW", "JPY", "2026-07-01"},  {12345, "KRW", "JPY", "2020-01-01"},
        {1999, "USD", "KRW", "2026-03-31"},   {1999, "USD", "KRW", "2026-04-01"},
        {250000, "KRW", "USD", "2030-01-01"}, {7, "KRW", "KRW", "2026-01-01"},
        {100, "SGD", "KRW", "2026-01-01"},    {100, "KRW", "EUR", "2026-01-01"},
    };
    // Each conversion inside a transaction must give the same optional as the table, including
    // nothing for SGD, which has no row, and for EUR.
    for (const auto& c : cases) {
      std::optional<std::int64_t> read;
      Status s = (*db)->transaction([&](store::Connection& conn) -> Status {
        auto v = convert_on(conn, c.minor, c.from, c.to, c.date);
        // An error here aborts the transaction, and the ASSERT below then fails this case.
        if (!v) return v.error();
        read = *v;
        return {};
      });
      ASSERT_TRUE(s.ok()) << s.error().message;
      EXPECT_EQ(read, table.convert(c.minor, c.from, c.to, c.date))
          << c.minor << " " << c.from << " to " << c.to << " on " << c.date;
    }
  }
  // The directory is removed only after the inner block has closed the database.
  fs::remove_all(dir);
}

TEST(RatesCsv, ParsesATableAndNamesTheFirstBadLine) {
  // A header line, a CRLF ending and a blank line are all tolerated; 1440.5 becomes 1,440,500,000
  // and 1.301234 becomes 1,301,234.
  auto ok = parse_rates_csv(
      "date,currency,units_per_usd\n2026-01-01,KRW,1440.5\n2026-01-01,JPY,156\r\n\n"
      "2026-01-01,SGD,1.301234\n");
  ASSERT_TRUE(ok.ok());
  ASSERT_EQ(ok->size(), 3u);
  EXPECT_EQ((*ok)[0].per_usd, 1440500000);
  EXPECT_EQ((*ok)[2].per_usd, 1301234);
  // Refused: an impossible date, an unsupported currency, a USD row, a negative rate, seven
  // decimal places, a missing column, a table without JPY and SGD, a repeated currency and date,
  // and rates under which the largest amount would overflow a stored amount.
  const char* bad[] = {
      "2026-02-30,KRW,1400\n2026-01-01,JPY,1\n2026-01-01,SGD,1\n",
      "2026-01-01,EUR,1\n",
      "2026-01-01,USD,1\n",
      "2026-01-01,KRW,-3\n",
      "2026-01-01,KRW,1.0000001\n",
      "2026-01-01,KRW\n",
      "2026-01-01,KRW,1400\n",  // JPY and SGD missing
      "2026-01-01,KRW,1\n2026-01-01,KRW,2\n2026-01-01,JPY,1\n2026-01-01,SGD,1\n",
      // 100 billion won at a millionth of a won to the dollar would not fit a stored amount.
      "2026-01-01,KRW,0.000001\n2026-01-01,JPY,150\n2026-01-01,SGD,1.3\n",
      // Nor would 100 billion Singapore dollars at a typo'd 13 million won each.
      "2026-01-01,KRW,1440\n2026-01-01,JPY,150\n2026-01-01,SGD,1.3\n2026-06-01,KRW,13000000000\n",
  };
  for (const char* text : bad) EXPECT_FALSE(parse_rates_csv(text).ok()) << text;
  EXPECT_NE(parse_rates_csv(bad[0]).error().message.find("line 1"), std::string::npos);
}

TEST(DefaultRates, CoverEveryCurrencyFromTheFirstDate) {
  RateTable table(default_rates());
  for (const char* code : {"KRW", "JPY", "SGD"}) {
    // A value here means a rate is found for each currency on this date.
    EXPECT_TRUE(table.per_usd(code, "2024-01-01").has_value()) << code;
  }
}

}  // namespace
}  // namespace bilvaro::fx
