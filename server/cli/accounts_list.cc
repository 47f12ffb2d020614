// The `accounts list` command (declared in commands.h).
#include <boost/json.hpp>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "auth/users.h"
#include "cli/commands.h"
#include "ledger/household.h"
#include "util/iso_time.h"

namespace bilvaro::cli {

namespace {

namespace json = boost::json;

// Formats Unix seconds as a UTC ISO time to the second.
std::string iso(std::int64_t seconds) { return utc_iso_seconds(from_unix_seconds(seconds)); }

// Columns a terminal gives `text`: two for the wide letters of Korean, Chinese and Japanese
// (household names are mostly Korean), one for any other code point.
std::size_t columns(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The UTF-8 lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // For a multibyte sequence the mask keeps the lead byte's payload bits: for a three-byte lead,
    // 0x7F >> 3 is 0x0F.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    // Each continuation byte adds six bits, and the bound on i + k stops a sequence cut off at the
    // end from reading past it. For example, the three bytes EA B0 80 give U+AC00, which counts as
    // two columns.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
    n += wide ? 2 : 1;
    i += length;
  }
  return n;
}

void print_table(const std::vector<std::vector<std::string>>& rows) {
  // rows.front() needs at least one row. The header row is always passed, so an empty account list
  // still prints it.
  std::vector<std::size_t> width(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], columns(row[c]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      // Every column but the last is padded to its widest cell plus two spaces, counted in
      // terminal columns: with a width of 10, a 6-column cell gets 6 spaces.
      if (c + 1 < row.size()) line.append(width[c] - columns(row[c]) + 2, ' ');
    }
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace

int accounts_list(store::Database& db, bool as_json) {
  auto accounts = auth::users::list(db);
  if (!accounts) return fail(accounts.error().message);
  auto memberships = ledger::memberships(db);
  if (!memberships) return fail(memberships.error().message);
  std::map<std::string, const ledger::Membership*> household_of;
  // Pointers into the memberships vector stay valid because the vector is not changed after this.
  // A later membership of the same user replaces an earlier one.
  for (const auto& m : *memberships) household_of[m.user_id] = &m;

  if (as_json) {
    json::array out;
    for (const auto& a : *accounts) {
      auto h = household_of.find(a.id);
      // An account in no household gets null, and absent times are null too, so every object has
      // the same keys.
      json::value household = nullptr;
      if (h != household_of.end()) {
        household =
            json::object{{"id", h->second->household_id}, {"name", h->second->household_name}};
      }
      auto time_or_null = [](const std::optional<std::int64_t>& t) -> json::value {
        if (!t) return nullptr;
        return json::string(iso(*t));
      };
      out.push_back(json::object{{"id", a.id},
                                 {"email", a.email},
                                 {"household", household},
                                 {"created_at", iso(a.created_at)},
                                 {"last_sign_in_at", time_or_null(a.last_sign_in_at)},
                                 {"disabled", a.disabled_at.has_value()},
                                 {"disabled_at", time_or_null(a.disabled_at)}});
    }
    std::printf("%s\n", json::serialize(out).c_str());
    return 0;
  }

  std::vector<std::vector<std::string>> rows = {
      {"ID", "E-MAIL", "HOUSEHOLD", "CREATED", "LAST SIGN-IN", "DISABLED"}};
  for (const auto& a : *accounts) {
    auto h = household_of.find(a.id);
    // The table's placeholders are "-" for no household, "never" for no sign-in and "no" for an
    // enabled account.
    rows.push_back({a.id, a.email,
                    h == household_of.end()
                        ? "-"
                        : h->second->household_name + " (" + h->second->household_id + ")",
                    iso(a.created_at), a.last_sign_in_at ? iso(*a.last_sign_in_at) : "never",
                    a.disabled_at ? "since " + iso(*a.disabled_at) : "no"});
  }
  print_table(rows);
  std::printf("%zu account%s\n", accounts->size(), accounts->size() == 1 ? "" : "s");
  return 0;
}

}  // namespace bilvaro::cli
