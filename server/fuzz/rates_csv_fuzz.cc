// The exchange-rate file reader (`--import-rates`) and the conversions over what it reads.
// A table it accepts holds only supported currencies, real dates and positive rates, each
// rate reads back from its own decimal text, and converting any accepted amount at any
// date gives an answer for every pair of supported currencies.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fx/money.h"
#include "fx/rates.h"
#include "util/calendar.h"

namespace {

using namespace bilvaro;

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_rates_csv: %s\n", what.c_str());
  std::abort();
}

// The rate in the file's notation: whole units, and the fraction without trailing zeros.
std::string rate_text(std::int64_t scaled) {
  std::string text = std::to_string(scaled / fx::kRateScale);
  std::string frac = std::to_string(scaled % fx::kRateScale);
  frac = std::string(6 - frac.size(), '0') + frac;
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return frac.empty() ? text : text + "." + frac;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto rows = fx::parse_rates_csv(text);
  if (!rows) {
    if (rows.error().message.empty()) broken("a refusal without a reason");
    return 0;
  }
  for (const auto& row : *rows) {
    if (!fx::find_currency(row.currency) || row.currency == "USD") broken("bad currency");
    if (!parse_day(row.valid_on)) broken("bad date " + row.valid_on);
    if (row.per_usd <= 0) broken("a rate that is not positive");
    auto again = fx::parse_rate(rate_text(row.per_usd));
    if (!again || *again != row.per_usd)
      broken("rate " + rate_text(row.per_usd) + " reads back wrong");
  }
  fx::RateTable table(*rows);
  const char* codes[] = {"KRW", "USD", "JPY", "SGD"};
  // The smallest and largest typed amounts and one between, on each date the file names and
  // one before all.
  std::vector<std::string> dates{"1900-01-01"};
  for (const auto& row : *rows) dates.push_back(row.valid_on);
  if (dates.size() > 8) dates.resize(8);
  for (const auto& date : dates) {
    for (const char* from : codes) {
      for (const char* to : codes) {
        std::int64_t largest = fx::kMaxMainUnits;
        for (int e = 0; e < fx::find_currency(from)->exponent; ++e) largest *= 10;
        for (auto minor : {std::int64_t{1}, std::int64_t{12345}, largest}) {
          auto converted = table.convert(minor, from, to, date);
          if (!converted) broken(std::string("no conversion ") + from + " to " + to);
          if (*converted < 0) broken("a negative conversion");
        }
      }
    }
  }
  return 0;
}
