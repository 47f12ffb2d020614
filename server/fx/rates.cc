/*
 * Keeps exchange rates per currency and start date, reads them from CSV text, from the store or
 * from compiled seeds, and converts amounts with them. Rows from any source become a RateTable,
 * which sorts them once and answers each lookup with a linear scan. convert_on answers the same
 * question with two queries on a caller's connection. parse_rates_csv checks each line, then
 * requires KRW, JPY and SGD and uses unconvertible to refuse rate spreads that would overflow a
 * converted amount. replace_rates and seed_default_rates each write through insert_rows inside one
 * database transaction.
 */
#include "fx/rates.h"

#include <algorithm>
#include <limits>
#include <map>

#include "util/calendar.h"

namespace bilvaro::fx {

namespace {

// Reference rates (units per US dollar) at the start of each quarter, rounded to
// two decimals. They keep conversions working out of the box; production servers import
// the rates they are bound to with `bilvaro-server --import-rates FILE`.
struct Seed {
  const char* date;
  const char* krw;
  const char* jpy;
  const char* sgd;
};
// default_rates dereferences parse_rate on each of these strings unchecked, so every entry must be
// a positive decimal with at most six places.
constexpr Seed kSeeds[] = {
    {"2024-01-01", "1288.00", "141.00", "1.32"}, {"2024-04-01", "1347.00", "151.30", "1.35"},
    {"2024-07-01", "1380.00", "161.00", "1.36"}, {"2024-10-01", "1310.00", "143.60", "1.29"},
    {"2025-01-01", "1472.00", "157.20", "1.36"}, {"2025-04-01", "1467.00", "149.90", "1.34"},
    {"2025-07-01", "1362.00", "143.80", "1.27"}, {"2025-10-01", "1402.00", "147.90", "1.29"},
    {"2026-01-01", "1440.00", "156.50", "1.30"}, {"2026-04-01", "1430.00", "152.00", "1.30"},
    {"2026-07-01", "1420.00", "150.00", "1.29"}, {"2026-10-01", "1410.00", "149.00", "1.29"},
};

// Column positions follow kSelect: currency, then valid_on, then per_usd, the same order as
// RateRow's fields; a failed query's error is passed through unchanged.
Result<RateTable> from_rows(Result<store::Rows> rows) {
  if (!rows) return rows.error();
  std::vector<RateRow> out;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    out.push_back({rows->text(r, 0), rows->text(r, 1), rows->integer(r, 2)});
  }
  return RateTable(std::move(out));
}

constexpr const char* kSelect =
    "SELECT currency, valid_on, per_usd FROM fx_rates ORDER BY currency, valid_on";

Status insert_rows(store::Connection& c, const std::vector<RateRow>& rows) {
  for (const auto& row : rows) {
    // per_usd is bound as the decimal text of the scaled integer. A row that the table reports as
    // a conflict is skipped instead of failing, and the first query error stops the loop.
    auto r = c.query(
        "INSERT INTO fx_rates (currency, valid_on, per_usd) VALUES (?, ?, ?) "
        "ON CONFLICT DO NOTHING",
        {row.currency, row.valid_on, std::to_string(row.per_usd)});
    if (!r) return r.error();
  }
  return {};
}

}  // namespace

RateTable::RateTable(std::vector<RateRow> rows) : rows_(std::move(rows)) {
  // Dates are compared as text, which orders them by time only because DayKeys have a fixed width;
  // per_usd's <= relies on the same property.
  std::sort(rows_.begin(), rows_.end(), [](const RateRow& a, const RateRow& b) {
    return a.currency != b.currency ? a.currency < b.currency : a.valid_on < b.valid_on;
  });
}

std::optional<std::int64_t> RateTable::per_usd(std::string_view currency,
                                               std::string_view date) const {
  if (currency == "USD") return kRateScale;
  const RateRow* earliest = nullptr;
  const RateRow* best = nullptr;
  // Because rows are sorted, the first match is the earliest and the last one on or before the
  // date wins. With KRW rows for 2024-01-01 and 2024-04-01, the date 2024-03-15 picks 2024-01-01,
  // and 1900-01-01 matches none and falls back to the earliest.
  for (const auto& row : rows_) {
    if (row.currency != currency) continue;
    if (!earliest) earliest = &row;
    if (row.valid_on <= date) best = &row;
  }
  if (best) return best->per_usd;
  if (earliest) return earliest->per_usd;
  return std::nullopt;
}

std::optional<std::int64_t> RateTable::convert(std::int64_t minor, std::string_view from,
                                               std::string_view to, std::string_view date) const {
  auto cf = find_currency(from);
  auto ct = find_currency(to);
  if (!cf || !ct) return std::nullopt;
  // Checked only after both codes are known, so an unknown code never passes through unchanged;
  // equal codes need no rate at all.
  if (from == to) return minor;
  auto rf = per_usd(from, date);
  auto rt = per_usd(to, date);
  if (!rf || !rt) return std::nullopt;
  return fx::convert(minor, *cf, *rf, *ct, *rt);
}

const std::vector<RateRow>& default_rates() {
  // Built once, on the first call, by a function-local static initializer.
  static const std::vector<RateRow> kRows = [] {
    std::vector<RateRow> rows;
    for (const auto& s : kSeeds) {
      rows.push_back({"KRW", s.date, *parse_rate(s.krw)});
      rows.push_back({"JPY", s.date, *parse_rate(s.jpy)});
      rows.push_back({"SGD", s.date, *parse_rate(s.sgd)});
    }
    return rows;
  }();
  return kRows;
}

namespace {

// Why the largest amount accepted in some currency would not fit a stored amount once
// converted under `rows`, or nullopt when every conversion fits. Amounts are 64-bit minor
// units; rates far enough apart (a typo of a few digits) would otherwise wrap around into
// wrong, even negative, amounts. Every lowest rate is set against every highest one, which
// covers each pair of rates a date can combine.
std::optional<std::string> unconvertible(const std::vector<RateRow>& rows) {
  __extension__ typedef __int128 Wide;
  struct Span {
    std::int64_t low = kRateScale, high = kRateScale;  // USD is 1 on every date
  };
  std::map<std::string, Span> spans{{"USD", {}}};
  for (const auto& r : rows) {
    // A currency's first row sets both bounds, so a rate above or below kRateScale is not compared
    // against USD's default span.
    auto at = spans.try_emplace(r.currency, Span{r.per_usd, r.per_usd}).first;
    at->second.low = std::min(at->second.low, r.per_usd);
    at->second.high = std::max(at->second.high, r.per_usd);
  }
  // Covers only exponents 0, 1 and 2, which includes every exponent in kCurrencies.
  auto pow10 = [](int e) { return static_cast<Wide>(e == 0 ? 1 : e == 1 ? 10 : 100); };
  for (const auto& [from, f] : spans) {
    for (const auto& [to, t] : spans) {
      if (from == to) continue;
      // Dereferenced unchecked: every key is USD or a currency that parse_rates_csv already
      // accepted.
      auto cf = find_currency(from);
      auto ct = find_currency(to);
      Wide largest = static_cast<Wide>(kMaxMainUnits) * pow10(cf->exponent);
      // The largest result comes from the largest amount at the lowest source rate and the highest
      // target rate. USD to KRW with a KRW rate of 999,999,999.999999 gives 10^13 × about 10^15 ×
      // 1 ÷ 10^8, about 10^20, which is above the int64 maximum and is refused.
      Wide converted = largest * t.high * pow10(ct->exponent) / (f.low * pow10(cf->exponent));
      if (converted > std::numeric_limits<std::int64_t>::max()) {
        return "the rates of " + from + " and " + to +
               " are too far apart to convert the largest amount";
      }
    }
  }
  return std::nullopt;
}

}  // namespace

Result<std::vector<RateRow>> parse_rates_csv(std::string_view text) {
  std::vector<RateRow> rows;
  std::size_t line_no = 0;
  // line_no also counts skipped lines, so each message names the line in the file. Trailing '\r'
  // and spaces are stripped, so CRLF files read the same as LF files.
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++line_no;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    // A line starting with "date," is skipped wherever it appears, not only on the first line.
    if (line.empty() || line.rfind("date,", 0) == 0) continue;
    auto bad = [&](const std::string& why) {
      return Error::bad_request("invalid_rates", "line " + std::to_string(line_no) + ": " + why);
    };
    auto c1 = line.find(',');
    // If there is no first comma, c2 stays npos. The rate is everything after the second comma, so
    // a third comma makes the rate text invalid. Fields are not trimmed, so "2024-01-01, KRW"
    // fails as a currency.
    auto c2 = c1 == std::string_view::npos ? c1 : line.find(',', c1 + 1);
    if (c2 == std::string_view::npos) return bad("expected date,currency,units_per_usd");
    std::string date(line.substr(0, c1));
    std::string currency(line.substr(c1 + 1, c2 - c1 - 1));
    if (!parse_day(date)) return bad("not a real date: " + date);
    if (!find_currency(currency) || currency == "USD") {
      return bad("not a supported currency other than USD: " + currency);
    }
    auto rate = parse_rate(line.substr(c2 + 1));
    if (!rate) return bad("the rate must be a positive decimal with at most six decimals");
    // Each new row is checked against every earlier row, so a repeated currency and date is
    // refused by line number.
    for (const auto& r : rows) {
      if (r.currency == currency && r.valid_on == date)
        return bad("repeats " + currency + " on " + date);
    }
    rows.push_back({currency, date, *rate});
  }
  for (const char* code : {"KRW", "JPY", "SGD"}) {
    if (std::none_of(rows.begin(), rows.end(),
                     [&](const RateRow& r) { return r.currency == code; })) {
      return Error::bad_request("invalid_rates", std::string("no rate for ") + code);
    }
  }
  // Runs after the completeness check, when every supported currency has at least one row.
  if (auto why = unconvertible(rows)) return Error::bad_request("invalid_rates", *why);
  return rows;
}

Result<RateTable> load_rates(store::Connection& c) { return from_rows(c.query(kSelect, {})); }

namespace {

// The rate of `currency` on `date` by RateTable::per_usd's rule: the latest row on or before
// the date, else the earliest row.
Result<std::optional<std::int64_t>> per_usd_on(store::Connection& c, std::string_view currency,
                                               std::string_view date) {
  // Mirrors RateTable::per_usd with two queries: the latest row on or before the date, else the
  // earliest row. Both compare valid_on as text, as the in-memory scan does.
  if (currency == "USD") return std::optional<std::int64_t>(kRateScale);
  std::string cur(currency);
  auto at = c.query(
      "SELECT per_usd FROM fx_rates WHERE currency = ? AND valid_on <= ? "
      "ORDER BY valid_on DESC LIMIT 1",
      {cur, std::string(date)});
  if (!at) return at.error();
  if (at->empty()) {
    at =
        c.query("SELECT per_usd FROM fx_rates WHERE currency = ? ORDER BY valid_on LIMIT 1", {cur});
    if (!at) return at.error();
  }
  // No row for the currency is a successful empty answer, not an error.
  if (at->empty()) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(at->integer(0, 0));
}

}  // namespace

Result<std::optional<std::int64_t>> convert_on(store::Connection& c, std::int64_t minor,
                                               std::string_view from, std::string_view to,
                                               std::string_view date) {
  auto cf = find_currency(from);
  auto ct = find_currency(to);
  // An unknown code is a successful nullopt, the same as a missing rate, not an error.
  if (!cf || !ct) return std::optional<std::int64_t>();
  if (from == to) return std::optional<std::int64_t>(minor);
  auto rf = per_usd_on(c, from, date);
  if (!rf) return rf.error();
  auto rt = per_usd_on(c, to, date);
  if (!rt) return rt.error();
  if (!*rf || !*rt) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(fx::convert(minor, *cf, **rf, *ct, **rt));
}
Result<RateTable> load_rates(store::Database& db) { return from_rows(db.query(kSelect)); }

Status replace_rates(store::Database& db, const std::vector<RateRow>& rows) {
  return db.transaction([&](store::Connection& c) -> Status {
    // Rows are deleted before the insert, so ON CONFLICT can only skip duplicates within `rows`;
    // an error from either step is returned from the callback.
    auto d = c.query("DELETE FROM fx_rates", {});
    if (!d) return d.error();
    return insert_rows(c, rows);
  });
}

Status seed_default_rates(store::Database& db) {
  return db.transaction([&](store::Connection& c) -> Status {
    // Any stored row leaves the table untouched, so imported rates are kept across restarts.
    auto any = c.query("SELECT 1 FROM fx_rates LIMIT 1", {});
    if (!any) return any.error();
    if (!any->empty()) return {};
    return insert_rows(c, default_rates());
  });
}

}  // namespace bilvaro::fx
