// Opaque keyset cursors. Lists run newest first by (date, creation time, id); a cursor
// names the last item of a page, and the next page holds the items strictly after it.
// Cursors carry no household: every page query is scoped to the caller's household, so a
// cursor taken elsewhere can only position a walk over the caller's own data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bilvaro::api {

struct CursorKey {
  std::string day;  // DayKey, or "" for lists ordered by time alone
  std::int64_t created = 0;
  std::string id;
};

std::string encode_cursor(const CursorKey& key);
// nullopt for any text that is not a cursor this service wrote.
std::optional<CursorKey> decode_cursor(std::string_view text);

}  // namespace bilvaro::api
