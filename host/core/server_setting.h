// Which server the page talks to, as the person sets it in
// $XDG_CONFIG_HOME/bilvaro/desktop.ini:
//
//   [server]
//   url = https://ledger.example.com
//   site = https://www.example.com     (optional)
//
// `url` is the server's origin (the API under /api/v2, sign-in under /auth/v1);
// `site` is the web site's address that Google sign-in in the system browser
// returns to, the server's origin when absent. Without the file the page keeps
// the server it was built for. Platform-free: the platform layer reads the
// file and hands the values here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/status.h"

namespace bilvaro {

inline constexpr std::string_view kServerGroup = "server";
inline constexpr std::string_view kServerUrlKey = "url";
inline constexpr std::string_view kServerSiteKey = "site";

struct ServerSetting {
  std::string url;   // an origin: "http(s)://host[:port]", lower-case, no trailing "/"
  std::string site;  // likewise
};

// Checks one origin: scheme http or https, a host (a DNS name, an IPv4 address
// or a bracketed IPv6 address) and an optional port 1-65535, and nothing else:
// no user, path, query or fragment. A single trailing "/" is the origin's own
// root and is dropped. Scheme and host are lower-cased.
std::optional<std::string> ParseOrigin(std::string_view text);

// The server setting from the [server] group's values as read from `file`
// (nullopt: the key is absent). A wrong value is refused with a message naming
// the file, the key and what is expected; `site` without `url` is refused too.
Status ServerSettingFromValues(std::string_view file, const std::optional<std::string>& url,
                               const std::optional<std::string>& site, ServerSetting* setting);

// The message for a file that is not a key file at all (`reason` is the
// reader's own account of it).
std::string UnreadableSettingMessage(std::string_view file, std::string_view reason);

// The script injected at document start into the main frame of private-scheme
// pages: it fixes `window.bilvaroServer` to {url, site}, frozen, and neither
// writable nor configurable, so that no page script can change it.
std::string ServerSettingScript(const ServerSetting& setting);

}  // namespace bilvaro
