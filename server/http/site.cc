#include "http/site.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace bilvaro::http {

namespace fs = std::filesystem;

Site::Site(fs::path root) {
  std::error_code ec;
  if (!root.empty() && fs::is_directory(root, ec)) root_ = fs::canonical(root, ec);
}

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

std::optional<fs::path> Site::resolve(std::string path) const {
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty() || path == "/") path = "/index.html";
  // Refuse anything that could step outside the root.
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) {
    return std::nullopt;
  }
  std::string rel = path.substr(1);
  for (std::size_t start = 0; start <= rel.size();) {
    auto end = rel.find('/', start);
    std::string_view segment = std::string_view(rel).substr(
        start, end == std::string::npos ? std::string::npos : end - start);
    if (segment == ".." || segment == ".") return std::nullopt;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<std::string> candidates = {rel, rel + ".html", rel + "/index.html"};
  // An invitation link carries its code in the path, "/invite/<code>": one exported page
  // serves every code and reads it from the address.
  if (rel.rfind(kInvitePrefix, 0) == 0 &&
      rel.find('/', kInvitePrefix.size()) == std::string::npos) {
    candidates.push_back("invite.html");
  }
  candidates.push_back("index.html");
  for (const std::string& candidate : candidates) {
    fs::path p = root_ / candidate;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) {
      fs::path real = fs::canonical(p, ec);
      if (ec) continue;
      auto [root_end, _] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
      if (root_end == root_.end()) return real;  // symlinks must stay inside the root
    }
  }
  return std::nullopt;
}

std::optional<Response> Site::serve(const Request& request) const {
  if (!enabled()) return std::nullopt;
  auto file = resolve(request.path);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream data;
  data << in.rdbuf();
  Response r;
  r.status = 200;
  r.set_header("Content-Type", content_type_for(file->filename().string()));
  bool immutable = request.path.rfind("/_next/static/", 0) == 0;
  r.set_header("Cache-Control", immutable ? "public, max-age=31536000, immutable" : "no-cache");
  if (request.method != "HEAD") r.body = data.str();
  return r;
}

}  // namespace bilvaro::http
