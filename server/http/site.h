// Serves the web interface's static export (out/) to browsers: the path as given, then
// with ".html", then with "/index.html" (the desktop host's rules), and "/invite/<code>"
// by the one invitation page. An address that names no file gets the export's
// not-found page, "/404.html", with status 404 (the desktop host instead falls back to
// "/index.html" with 200, which search engines would index as a copy of the home page).
// Only files below the root are ever read.
//
// Every answer forbids framing (X-Frame-Options and frame-ancestors), sends the referrer
// only as an origin across origins, and carries a Content-Security-Policy: scripts from
// this origin, Google's sign-in script, and the inline scripts of the page itself by their
// SHA-256, computed as the page is served; nothing else runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.h"

namespace bilvaro::http {

class Site {
 public:
  // `connect_sources`: origins the pages may call besides their own (an API or a metrics
  // collector elsewhere), as CSP sources.
  explicit Site(std::filesystem::path root, std::vector<std::string> connect_sources = {});
  bool enabled() const { return !root_.empty(); }
  // GET of `request.path` (the path as received): the file with status 200, or the
  // not-found page with status 404; nullopt when the path is refused or not even the
  // not-found page exists.
  std::optional<Response> serve(const Request& request) const;

 private:
  struct Resolved {
    std::filesystem::path file;
    bool found;  // false: `file` is the not-found page
  };
  std::optional<Resolved> resolve(std::string_view path) const;
  // The file at `rel` below the root, when it is a regular file that stays inside the root.
  std::optional<std::filesystem::path> file_at(const std::string& rel) const;
  std::filesystem::path root_;
  std::string connect_sources_;
};

std::string content_type_for(const std::string& file_name);

// The Content-Security-Policy of a page whose inline scripts have these hashes
// ("sha256-<base64>"), allowing fetches to `connect_sources` too (space-separated).
std::string content_security_policy(const std::vector<std::string>& script_hashes,
                                    std::string_view connect_sources);
// The "sha256-<base64>" sources of the inline scripts (those without src) of an HTML text.
std::vector<std::string> inline_script_hashes(std::string_view html);

}  // namespace bilvaro::http
