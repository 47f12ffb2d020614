// Answers requests of the private scheme with files of the embedded site. Pure
// request → response; the platform layer moves the response into the webview.
// Safe to call from any thread: it reads only the immutable site table.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/site_table.h"

namespace bilvaro {

struct SiteResponse {
  int status = 200;
  std::string content_type;
  std::string allow_origin;  // value of Access-Control-Allow-Origin
  std::string body;
};

struct Resolution {
  std::optional<std::string> key;  // the table key that answers, if any
  std::string path;  // decoded path without its leading "/" ("index.html" for the root)
};

// The path part of a request address: cut at the first "?" or "#", then the
// site origin removed. Empty when the address is not below the site origin.
std::string PathOfAddress(std::string_view address);

// Percent-decodes `text`; a "%" not followed by two hex digits stays as it is.
// Invalid UTF-8 in the result becomes U+FFFD, one per maximal invalid sequence.
std::string PercentDecode(std::string_view text);

// The address rules: trailing "/" dropped, percent-decoding, then the exact key,
// key + ".html", key + "/index.html" and finally "/index.html".
Resolution ResolvePath(std::string_view path,
                       const std::function<bool(std::string_view key)>& exists);

SiteResponse Serve(const SiteTable& site, std::string_view address);

}  // namespace bilvaro
