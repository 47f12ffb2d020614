// Paths and queries of request targets, split and percent-decoded by Boost.URL in this one
// place. The HTTP parser lets through bytes RFC 3986 leaves out of a target (a raw "\xff", a
// quote, "{"): they are read as themselves. A malformed escape ("%2", "%zz") makes the part
// that holds it unreadable, never something else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bilvaro {

// `path` split at each '/' after the leading one, every segment percent-decoded on its own:
// "/a/b%2Fc/" is {"a", "b/c", ""}, "/" is {""}, and "." and ".." are segments like any other.
// nullopt when an escape is malformed.
std::optional<std::vector<std::string>> path_segments(std::string_view path);

// The first parameter called `name` in `query` (the text after '?'), percent-decoded with '+'
// as a blank: "" when it has no '='; nullopt when none has that name or when its value holds
// a malformed escape. A parameter whose name holds one is passed over.
std::optional<std::string> query_param(std::string_view query, std::string_view name);

// Percent-decodes `text`; with `plus_as_space` a '+' becomes a blank (form encoding).
// nullopt when an escape is malformed.
std::optional<std::string> percent_decode(std::string_view text, bool plus_as_space);
// Escapes every byte but the unreserved ones (letters, digits, "-._~"), for query values.
std::string percent_encode(std::string_view text);

}  // namespace bilvaro
