#include "util/url.h"

#include <boost/url/encode.hpp>
#include <boost/url/parse_path.hpp>
#include <boost/url/parse_query.hpp>
#include <boost/url/pct_string_view.hpp>
#include <boost/url/rfc/pchars.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

namespace bilvaro {

namespace urls = boost::urls;

namespace {

// Splitting comes first and decoding after, so that an escaped "/", "&" or "=" stays inside
// its piece. The text is therefore escaped once more before Boost.URL splits it: every byte
// outside these sets, '%' among them, becomes an escape, so any text parses and each piece
// decodes back to exactly the bytes the client sent, which are then decoded strictly. '.' is
// escaped too: Boost.URL would read a leading "./" as no segment at all.
constexpr auto kPathChars = (urls::pchars - '.') + '/';
constexpr auto kQueryChars = urls::pchars + '/' + '?';

}  // namespace

std::optional<std::string> percent_decode(std::string_view text, bool plus_as_space) {
  auto checked = urls::make_pct_string_view(text);
  if (!checked) return std::nullopt;
  urls::encoding_opts options;
  options.space_as_plus = plus_as_space;
  return checked->decode(options);
}

std::string percent_encode(std::string_view text) {
  return urls::encode(text, urls::unreserved_chars);
}

std::optional<std::vector<std::string>> path_segments(std::string_view path) {
  const std::string escaped = urls::encode(path, kPathChars);  // the view below points into it
  auto segments = urls::parse_path(escaped);
  if (!segments) return std::nullopt;
  if (segments->empty()) return std::vector<std::string>{""};  // "/" or ""
  std::vector<std::string> out;
  for (urls::pct_string_view segment : *segments) {
    auto decoded = percent_decode(segment.decode(), false);
    if (!decoded) return std::nullopt;
    out.push_back(std::move(*decoded));
  }
  return out;
}

std::optional<std::string> query_param(std::string_view query, std::string_view name) {
  const std::string escaped = urls::encode(query, kQueryChars);  // the view below points into it
  auto params = urls::parse_query(escaped);
  if (!params) return std::nullopt;
  for (auto param : *params) {
    auto key = percent_decode(param.key.decode(), true);
    if (!key || *key != name) continue;
    if (!param.has_value) return std::string();
    return percent_decode(param.value.decode(), true);
  }
  return std::nullopt;
}

}  // namespace bilvaro
