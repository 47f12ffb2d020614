/*
 * Maps a private-scheme request address to a file of the site table and builds the response. Serve
 * takes the path from the address, and ResolvePath decodes it and tries candidate keys against the
 * table. The found file's bytes and content type form the answer; a miss or an unreadable file
 * gives a plain-text 500.
 */
#include "host/core/site_service.h"

#include <array>

#include "host/core/app_config.h"
#include "host/core/content_type.h"

namespace bilvaro {
namespace {

// -1 marks a non-hex character, so PercentDecode keeps the "%" as it is.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid UTF-8 sequence at `at`, or 0 when the bytes there do not
// start one. For an invalid start, `*invalid_length` is the maximal prefix of a
// sequence that could have been valid (at least 1), the unit that one U+FFFD
// replaces.
size_t Utf8SequenceLength(std::string_view s, size_t at, size_t* invalid_length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  *invalid_length = 1;
  if (lead < 0x80) return 1;
  size_t need = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  // C0, C1 and F5 and above can never lead a sequence. After E0, ED, F0 and F4 the second byte's
  // range is narrowed to rule out overlong forms, surrogates and code points above U+10FFFF.
  if (lead >= 0xc2 && lead <= 0xdf) {
    need = 1;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    need = 2;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    need = 3;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  for (size_t i = 1; i <= need; ++i) {
    // A sequence cut off by the end of the input is invalid; *invalid_length then covers the bytes
    // that did fit.
    if (at + i >= s.size()) return 0;
    const unsigned char b = byte(at + i);
    const unsigned char lo = i == 1 ? low : 0x80;
    const unsigned char hi = i == 1 ? high : 0xbf;
    if (b < lo || b > hi) return 0;
    *invalid_length = i + 1;
  }
  return need + 1;
}

}  // namespace

std::string PathOfAddress(std::string_view address) {
  const size_t cut = address.find_first_of("?#");
  if (cut != std::string_view::npos) address = address.substr(0, cut);
  if (address.substr(0, config::kSiteOrigin.size()) != config::kSiteOrigin) return "";
  return std::string(address.substr(config::kSiteOrigin.size()));
}

std::string PercentDecode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // i + 2 < size means both hex digits exist. "%4" at the end stays as two characters, and "%zz"
    // stays as three.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    size_t invalid = 1;
    const size_t length = Utf8SequenceLength(bytes, at, &invalid);
    if (length > 0) {
      out.append(bytes, at, length);
      at += length;
    } else {
      // One replacement per invalid unit: bytes E2 82 41 give U+FFFD and then "A", since E2 82
      // could have begun a valid sequence.
      out.append("\xef\xbf\xbd");
      at += invalid;
    }
  }
  return out;
}

Resolution ResolvePath(std::string_view raw_path,
                       const std::function<bool(std::string_view key)>& exists) {
  // Dropping one "/" first makes "/docs/" and "/docs" resolve alike.
  if (!raw_path.empty() && raw_path.back() == '/') raw_path.remove_suffix(1);
  std::string path = PercentDecode(raw_path);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  Resolution result{std::nullopt, path};
  // Tried in order, and the first hit wins: "/reports" answers from "/reports", then
  // "/reports.html", then "/reports/index.html", and otherwise from "/index.html". Unknown paths
  // therefore fall back to the index.
  const std::array<std::string, 4> candidates = {"/" + path, "/" + path + ".html",
                                                 "/" + path + "/index.html", "/index.html"};
  for (const std::string& key : candidates) {
    if (exists(key)) {
      result.key = key;
      break;
    }
  }
  return result;
}

SiteResponse Serve(const SiteTable& site, std::string_view address) {
  const Resolution resolution = ResolvePath(
      PathOfAddress(address), [&](std::string_view key) { return site.Find(key) != nullptr; });
  SiteResponse response;
  response.allow_origin = std::string(config::kSiteOrigin);
  std::optional<std::string> body;
  if (resolution.key) body = site.Read(*resolution.key);
  if (!body) {
    // Also reached when a file's data does not decompress: the table is corrupt
    // and the page gets the same plain answer rather than broken bytes.
    response.status = 500;
    response.content_type = "text/plain";
    response.body = "asset not found: " + resolution.path;
    return response;
  }
  response.content_type = ContentTypeFor(*resolution.key, *body);
  response.body = std::move(*body);
  return response;
}

}  // namespace bilvaro
