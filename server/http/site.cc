/*
 * Serves an exported static site from one root folder. resolve turns a request path into a file
 * under the canonical root: it tries the exact name, then ".html", then "/index.html" and the
 * invite page, and falls back to "404.html". file_at refuses any file whose real path leaves the
 * root. serve reads the chosen file whole and answers with its content type, a cache policy and a
 * Content-Security-Policy whose script-src lists the hashes of the page's inline scripts.
 */
#include "http/site.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "util/crypto.h"
#include "util/url.h"

namespace bilvaro::http {

namespace fs = std::filesystem;

Site::Site(fs::path root, std::vector<std::string> connect_sources) {
  std::error_code ec;
  if (!root.empty() && fs::is_directory(root, ec)) root_ = fs::canonical(root, ec);
  for (const auto& source : connect_sources) connect_sources_ += " " + source;
}

namespace {

// Google's sign-in script, its frames and styles, as Google documents them for a CSP.
constexpr std::string_view kGoogleScript = "https://accounts.google.com/gsi/client";
constexpr std::string_view kGoogleFrames = "https://accounts.google.com/gsi/";
constexpr std::string_view kGoogleStyle = "https://accounts.google.com/gsi/style";

// Only `text` is folded to lower case, so `lower` must already be lower-case; returns the first
// match at or after `from`, or npos when none fits.
std::size_t find_ignoring_case(std::string_view text, std::string_view lower, std::size_t from) {
  for (std::size_t i = from; i + lower.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < lower.size() && same; ++k) {
      same = std::tolower(static_cast<unsigned char>(text[i + k])) == lower[k];
    }
    if (same) return i;
  }
  return std::string_view::npos;
}

bool html_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

// Finds each script start tag case-insensitively, skips those with a src attribute, and hashes the
// bytes between its '>' and the next "</script"; equal hashes are kept once, and the scan stops at
// the first tag or body left unclosed.
std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while ((at = find_ignoring_case(html, "<script", at)) != std::string_view::npos) {
    // 7 is the length of "<script"; the next character must end the tag name, so "<scripts>" is
    // stepped over.
    std::size_t p = at + 7;
    if (p < html.size() && !html_space(html[p]) && html[p] != '>' && html[p] != '/') {
      at = p;  // another element whose name starts so
      continue;
    }
    // The start tag's attributes, quoted values read whole: only whether src is among them
    // matters.
    bool external = false;
    while (p < html.size() && html[p] != '>') {
      if (html_space(html[p]) || html[p] == '/') {
        ++p;
        continue;
      }
      std::size_t name_start = p;
      while (p < html.size() && !html_space(html[p]) && html[p] != '=' && html[p] != '>' &&
             html[p] != '/') {
        ++p;
      }
      std::string name(html.substr(name_start, p - name_start));
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (name == "src") external = true;
      while (p < html.size() && html_space(html[p])) ++p;
      if (p < html.size() && html[p] == '=') {
        ++p;
        while (p < html.size() && html_space(html[p])) ++p;
        if (p < html.size() && (html[p] == '"' || html[p] == '\'')) {
          // An unclosed quote takes the rest of the input, which ends the attribute loop and then
          // the whole scan.
          auto close = html.find(html[p], p + 1);
          p = close == std::string_view::npos ? html.size() : close + 1;
        } else {
          while (p < html.size() && !html_space(html[p]) && html[p] != '>') ++p;
        }
      }
    }
    if (p >= html.size()) break;
    ++p;  // past '>'
    std::size_t end = find_ignoring_case(html, "</script", p);
    if (end == std::string_view::npos) break;
    if (!external) {
      // The hash covers the body byte for byte, surrounding whitespace included, since a browser
      // only accepts an inline script whose text hashes to exactly this value.
      std::string source = "sha256-" + base64_encode(sha256(html.substr(p, end - p)));
      if (std::find(out.begin(), out.end(), source) == out.end()) out.push_back(source);
    }
    // 8 is the length of "</script"; the search resumes after it.
    at = end + 8;
  }
  return out;
}

// Each hash is wrapped in single quotes, so "sha256-abc" becomes 'sha256-abc'; connect_sources
// must start each entry with a space, as the constructor builds it.
std::string content_security_policy(const std::vector<std::string>& script_hashes,
                                    std::string_view connect_sources) {
  std::string scripts = "'self' " + std::string(kGoogleScript);
  for (const auto& hash : script_hashes) scripts += " '" + hash + "'";
  return "default-src 'self'; script-src " + scripts + "; style-src 'self' 'unsafe-inline' " +
         std::string(kGoogleStyle) +
         "; img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self' " +
         std::string(kGoogleFrames) + std::string(connect_sources) + "; frame-src " +
         std::string(kGoogleFrames) +
         "; worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'self'; "
         "form-action 'self'; frame-ancestors 'none'";
}

// The extension after the last dot is compared case-sensitively, so "logo.PNG" and "README" both
// get application/octet-stream.
std::string content_type_for(const std::string& name) {
  auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  static const std::pair<const char*, const char*> kTypes[] = {
      {"html", "text/html; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"json", "application/json"},
      {"txt", "text/plain; charset=utf-8"},
      {"csv", "text/csv; charset=utf-8"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"avif", "image/avif"},
      {"ico", "image/vnd.microsoft.icon"},
      {"woff2", "font/woff2"},
      {"woff", "font/woff"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"webmanifest", "application/manifest+json"},
      {"xml", "application/xml"},
      {"wasm", "application/wasm"},
      {"mp4", "video/mp4"},
      {"pdf", "application/pdf"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
  };
  for (const auto& [e, type] : kTypes) {
    if (ext == e) return type;
  }
  return "application/octet-stream";
}

constexpr std::string_view kInvitePrefix = "invite/";
constexpr std::string_view kNotFoundPage = "404.html";

std::optional<fs::path> Site::file_at(const std::string& rel) const {
  fs::path p = root_ / rel;
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  fs::path real = fs::canonical(p, ec);
  if (ec) return std::nullopt;
  // The comparison runs over path components, so root /srv/site accepts /srv/site/a.js but not
  // /srv/site2/a.js, nor a symlink resolving to /etc/passwd.
  auto [root_end, _] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
  if (root_end != root_.end()) return std::nullopt;  // symlinks must stay inside the root
  return real;
}

std::optional<Site::Resolved> Site::resolve(std::string_view path) const {
  auto segments = path_segments(path);
  if (!segments) return std::nullopt;
  // Dropping the trailing empty segment makes "/app/" resolve like "/app".
  if (!segments->empty() && segments->back().empty()) segments->pop_back();  // "/app/"
  std::string rel;
  for (const auto& segment : *segments) {
    // Refuse anything that could step outside the root, or name a folder within one
    // segment.
    if (segment == ".." || segment == "." ||
        segment.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
      return std::nullopt;
    }
    // This compares addresses, not text, so only the first segment goes without a leading slash
    // even when a later one spells the same.
    if (&segment != &segments->front()) rel += '/';
    rel += segment;
  }
  if (rel.empty()) rel = "index.html";
  // For "/about" the files tried are about, about.html and about/index.html, in that order.
  std::vector<std::string> candidates = {rel, rel + ".html", rel + "/index.html"};
  // An invitation link carries its code in the path, "/invite/<code>": one exported page
  // serves every code and reads it from the address.
  if (rel.rfind(kInvitePrefix, 0) == 0 &&
      rel.find('/', kInvitePrefix.size()) == std::string::npos) {
    candidates.push_back("invite.html");
  }
  for (const std::string& candidate : candidates) {
    if (auto file = file_at(candidate)) return Resolved{*file, true};
  }
  // The not-found page is answered with found false, which serve turns into a 404.
  if (auto page = file_at(std::string(kNotFoundPage))) return Resolved{*page, false};
  return std::nullopt;
}

std::optional<Response> Site::serve(const Request& request) const {
  // nullopt here leaves the request to the caller: the site is disabled, the path does not
  // resolve, or the file cannot be opened.
  if (!enabled()) return std::nullopt;
  auto resolved = resolve(request.path);
  if (!resolved) return std::nullopt;
  const fs::path& file = resolved->file;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream data;
  data << in.rdbuf();
  Response r;
  r.status = resolved->found ? 200 : 404;
  std::string type = content_type_for(file.filename().string());
  r.set_header("Content-Type", type);
  // A missing chunk's 404 must not be kept: a later deployment may bring it.
  bool immutable = resolved->found && request.path.rfind("/_next/static/", 0) == 0;
  r.set_header("Cache-Control", immutable ? "public, max-age=31536000, immutable" : "no-cache");
  r.body = data.str();
  // Only HTML bodies are scanned for inline scripts; other types get the same policy with no
  // script hashes.
  bool html = type.rfind("text/html", 0) == 0;
  r.set_header(
      "Content-Security-Policy",
      content_security_policy(html ? inline_script_hashes(r.body) : std::vector<std::string>{},
                              connect_sources_));
  r.set_header("X-Frame-Options", "DENY");
  // Across origins only the origin goes along: sign-in return addresses carry codes.
  r.set_header("Referrer-Policy", "strict-origin-when-cross-origin");
  return r;
}

}  // namespace bilvaro::http
