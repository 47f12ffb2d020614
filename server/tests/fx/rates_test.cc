/*
 * Tests RateTable, which looks up per-dollar rates in memory by currency and date, and the stored
 * and CSV forms of the same rates. The first test fixes the lookup rules. The second writes rows
 * with replace_rates into a fresh database file in a temporary folder. It then checks convert_on,
 * run inside a transaction, against RateTable::convert case by case. The last two tests cover
 * parse_rates_csv and default_rates.
 */
#include "fx/rates.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "util/crypto.h"

namespace bilvaro::fx {
namespace {

// A rate holds from its date until the currency's next one; a date before the first row falls back
// to the earliest rate, USD reads as kRateScale, and a currency with no rows gives no value.
TEST(RateTable, UsesTheRateThatHoldsOnTheDate) {
  RateTable table({{"KRW", "2026-01-01", 1400 * kRateScale},
                   {"KRW", "2026-04-01", 1300 * kRateScale},
                   {"JPY", "2026-01-01", 150 * kRateScale}});
  EXPECT_EQ(table.per_usd("KRW", "2026-03-31"), 1400 * kRateScale);
  EXPECT_EQ(table.per_usd("KRW", "2026-04-01"), 1300 * kRateScale);
  EXPECT_EQ(table.per_usd("KRW", "2020-01-01"), 1400 * kRateScale);  // before all: earliest
  EXPECT_EQ(table.per_usd("USD", "2020-01-01"), kRateScale);
  EXPECT_FALSE(table.per_usd("SGD", "2026-01-01").has_value());
  // 150 yen at 150 per dollar is 1 dollar, worth 1400 won before April and 1300 won from April on.
  EXPECT_EQ(table.convert(150, "JPY", "KRW", "2026-02-01"), 1400);
  EXPECT_EQ(table.convert(150, "JPY", "KRW", "2026-05-01"), 1300);
  EXPECT_FALSE(table.convert(100, "SGD", "KRW", "2026-01-01").has_value());
}

TEST(RateTable, ConversionsInATransactionReadTheSameRatesAsTheWholeTable) {
  namespace fs = std::filesystem;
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
    // The cases cover the switch dates, dates before and after every row, a same-currency
    // conversion, USD on either side, and currencies with no rows, where both paths must agree on
    // no value.
    const Case cases[] = {
        {150, "JPY", "KRW", "2026-02-01"},    {150, "JPY", "KRW", "2026-05-01"},
        {12345, "KRW", "JPY", "2026-07-01"},  {12345, "KRW", "JPY", "2020-01-01"},
        {1999, "USD", "KRW", "2026-03-31"},   {1999, "USD", "KRW", "2026-04-01"},
        {250000, "KRW", "USD", "2030-01-01"}, {7, "KRW", "KRW", "2026-01-01"},
        {100, "SGD", "KRW", "2026-01-01"},    {100, "KRW", "EUR", "2026-01-01"},
    };
    for (const auto& c : cases) {
      std::optional<std::int64_t> read;
      Status s = (*db)->transaction([&](store::Connection& conn) -> Status {
        // A currency with no rows has to come back as success with an empty value, because a
        // failed status would stop the test at the ASSERT below.
        auto v = convert_on(conn, c.minor, c.from, c.to, c.date);
        if (!v) return v.error();
        read = *v;
        return {};
      });
      ASSERT_TRUE(s.ok()) << s.error().message;
      EXPECT_EQ(read, table.convert(c.minor, c.from, c.to, c.date))
          << c.minor << " " << c.from << " to " << c.to << " on " << c.date;
    }
  }
  // db is destroyed when the inner block ends, which happens before the folder is removed.
  fs::remove_all(dir);
}

TEST(RatesCsv, ParsesATableAndNamesTheFirstBadLine) {
  // A header line, a CRLF ending and a blank line are all accepted; per_usd keeps six decimals, so
  // 1440.5 becomes 1440500000 and 1.301234 becomes 1301234.
  auto ok = parse_rates_csv(
      "date,currency,units_per_usd\n2026-01-01,KRW,1440.5\n2026-01-01,JPY,156\r\n\n"
      "2026-01-01,SGD,1.301234\n");
  ASSERT_TRUE(ok.ok());
  ASSERT_EQ(ok->size(), 3u);
  EXPECT_EQ((*ok)[0].per_usd, 1440500000);
  EXPECT_EQ((*ok)[2].per_usd, 1301234);
  // Texts that must fail: an impossible date, an unknown currency, a USD row, a negative rate or
  // one with too many decimals, a missing column, a currency left out, one currency twice on a
  // date, and rates that would let a valid amount overflow on conversion.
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
    EXPECT_TRUE(table.per_usd(code, "2024-01-01").has_value()) << code;
  }
}

}  // namespace
}  // namespace bilvaro::fx
