/*
 * Validates the server settings read from the settings file, turns them into normalized origins
 * and writes the script that hands them to the page. ParseOrigin checks and normalizes one address
 * using the host, IPv4, IPv6 and port checks above it. ServerSettingFromValues applies ParseOrigin
 * to url and site, letting site default to the server's origin. The message helpers build the
 * texts returned on failure.
 */
#include "host/core/server_setting.h"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <cctype>

#include "host/core/app_config.h"

namespace bilvaro {
namespace {

constexpr std::string_view kExpected =
    "an http or https origin (scheme, host and an optional port, nothing else), "
    "for example https://ledger.example.com or http://127.0.0.1:8080";

// The casts keep bytes 0x80 and up from reaching the <cctype> functions as negative values, which
// those functions do not accept.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Calls `each` with every dot-separated part of `text`; false as soon as it does.
template <typename Each>
bool EachPart(std::string_view text, Each each) {
  size_t start = 0;
  while (true) {
    const size_t end = text.find('.', start);
    // A trailing or doubled dot yields an empty part, which both callers refuse, so "example.com."
    // fails.
    if (!each(text.substr(start, end == std::string_view::npos ? end : end - start))) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// Four parts of one to three digits, each 0-255.
bool IsIpv4(std::string_view host) {
  int parts = 0;
  return EachPart(host,
                  [&](std::string_view part) {
                    ++parts;
                    if (part.empty() || part.size() > 3) return false;
                    for (char c : part) {
                      if (!IsDigit(c)) return false;
                    }
                    // At most three digits, so stoi cannot overflow; "256" fails and "010" passes
                    // as 10.
                    return std::stoi(std::string(part)) <= 255;
                  }) &&
         parts == 4;
}

// A name of digits and dots only is an IPv4 address; any other is letters,
// digits and "-" in dot-separated labels of 1-63 characters, none starting or
// ending with "-".
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  // A name such as "1.2.3" consists only of digits and dots, so it must be a full IPv4 address; it
  // is refused rather than read as a name.
  if (host.find_first_not_of("0123456789.") == std::string_view::npos) return IsIpv4(host);
  return EachPart(host, [](std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
      return false;
    }
    for (char c : label) {
      if (!IsAlnum(c) && c != '-') return false;
    }
    return true;
  });
}

// "[...]" holding hex digits and ":" (at least two), and dots for an embedded IPv4 tail.
bool IsIpv6Literal(std::string_view host) {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  int colons = 0;
  for (char c : host.substr(1, host.size() - 2)) {
    if (c == ':') {
      ++colons;
    } else if (!IsHex(c) && c != '.') {
      return false;
    }
  }
  // "[::1]" has two colons and passes; a colon count outside two to seven is refused.
  return colons >= 2 && colons <= 7;
}

bool IsPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (!IsDigit(c)) return false;
  }
  const int value = std::stoi(std::string(port));
  // Five digits always fit an int; 0 and values of 65536 and up are refused.
  return value >= 1 && value <= 65535;
}

std::string Quoted(std::string_view text) {
  // JSON string serialization gives a double-quoted, escaped literal. That literal reads correctly
  // in the messages and is a valid JavaScript string in the injected script.
  return boost::json::serialize(boost::json::string(text));
}

std::string ValueMessage(std::string_view file, std::string_view key, std::string_view got) {
  return std::string(file) + ": [" + std::string(kServerGroup) + "] " + std::string(key) + " = " +
         Quoted(got) + " is not " + std::string(kExpected) +
         "; using the server the program was built with";
}

}  // namespace

std::optional<std::string> ParseOrigin(std::string_view text) {
  const size_t scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos) return std::nullopt;
  const std::string scheme = Lower(text.substr(0, scheme_end));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view rest = text.substr(scheme_end + 3);
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  // The authority is all that may remain: no user, path, query or fragment.
  if (rest.find_first_of("/?#@\\ \t") != std::string_view::npos) return std::nullopt;
  std::string_view host = rest;
  std::string_view port;
  // The last ':' splits off a port only when it comes after any ']'. The colons inside "[::1]"
  // therefore stay in the host, while "[::1]:8080" gives port 8080.
  const size_t colon = rest.rfind(':');
  const size_t bracket = rest.rfind(']');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    if (!IsPort(port)) return std::nullopt;
  }
  if (!IsHostName(host) && !IsIpv6Literal(host)) return std::nullopt;
  std::string origin = scheme + "://" + Lower(host);
  if (!port.empty()) origin += ":" + std::string(port);
  return origin;
}

Status ServerSettingFromValues(std::string_view file, const std::optional<std::string>& url,
                               const std::optional<std::string>& site, ServerSetting* setting) {
  if (!url) {
    // A missing url is refused whether or not site is given.
    return Status::Error(std::string(file) + ": [" + std::string(kServerGroup) + "] has no " +
                         std::string(kServerUrlKey) + "; expected " + std::string(kExpected) +
                         "; using the server the program was built with");
  }
  const std::optional<std::string> server = ParseOrigin(*url);
  if (!server) return Status::Error(ValueMessage(file, kServerUrlKey, *url));
  std::optional<std::string> site_origin = server;
  if (site) {
    site_origin = ParseOrigin(*site);
    if (!site_origin) return Status::Error(ValueMessage(file, kServerSiteKey, *site));
  }
  *setting = ServerSetting{*server, *site_origin};
  return Status::Ok();
}

std::string UnreadableSettingMessage(std::string_view file, std::string_view reason) {
  return std::string(file) + ": not a settings file (" + std::string(reason) + "); expected [" +
         std::string(kServerGroup) + "] with " + std::string(kServerUrlKey) + " = " +
         std::string(kExpected) + "; using the server the program was built with";
}

// The test reads location.protocol and location.host, so pages of any other scheme or host never
// get bilvaroServer. Quoted turns both values into JavaScript string literals.
std::string ServerSettingScript(const ServerSetting& setting) {
  // The same origin test as the bridge's: only the embedded site's pages.
  return "(() => {\n"
         "  if (location.protocol !== \"" +
         std::string(config::kSiteScheme) +
         ":\" || location.host !== \"localhost\") return;\n"
         "  Object.defineProperty(window, \"bilvaroServer\", {\n"
         "    value: Object.freeze({ url: " +
         Quoted(setting.url) + ", site: " + Quoted(setting.site) +
         " }),\n"
         "    writable: false, enumerable: false, configurable: false,\n"
         "  });\n"
         "})();\n";
}

}  // namespace bilvaro
