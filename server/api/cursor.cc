/*
 * Writes a CursorKey as base64url of "c1|day|created|id", and reads such text back only when every
 * part checks out. Decoding splits at the first two '|' characters, so the id is everything after
 * the second one. Text longer than 200 characters is refused before it is decoded.
 */
#include "api/cursor.h"

#include "api/respond.h"
#include "util/calendar.h"
#include "util/crypto.h"

namespace bilvaro::api {

std::string encode_cursor(const CursorKey& key) {
  return base64url_encode("c1|" + key.day + "|" + std::to_string(key.created) + "|" + key.id);
}

std::optional<CursorKey> decode_cursor(std::string_view text) {
  if (text.empty() || text.size() > 200) return std::nullopt;
  auto raw = base64url_decode(text);
  if (!raw || raw->rfind("c1|", 0) != 0) return std::nullopt;
  std::string_view rest = std::string_view(*raw).substr(3);
  auto a = rest.find('|');
  if (a == std::string_view::npos) return std::nullopt;
  auto b = rest.find('|', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  CursorKey key;
  key.day = std::string(rest.substr(0, a));
  std::string_view created = rest.substr(a + 1, b - a - 1);
  key.id = std::string(rest.substr(b + 1));
  // An empty day is allowed; any other day must be a real date.
  if (!key.day.empty() && !parse_day(key.day)) return std::nullopt;
  // At most eighteen digits keep created below 10^18, so the running total cannot overflow int64.
  if (created.empty() || created.size() > 18) return std::nullopt;
  for (char c : created) {
    if (c < '0' || c > '9') return std::nullopt;
    key.created = key.created * 10 + (c - '0');
  }
  if (!is_uuid(key.id)) return std::nullopt;
  return key;
}

}  // namespace bilvaro::api
