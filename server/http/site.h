// Serves the web interface's static export (out/) to browsers by the same address rules
// as the desktop host: the path as given, then with ".html", then with "/index.html",
// and "/index.html" last. Only files below the root are ever read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "http/message.h"

namespace bilvaro::http {

class Site {
 public:
  explicit Site(std::filesystem::path root);
  bool enabled() const { return !root_.empty(); }
  // GET or HEAD of `request.path`; nullopt when no file (not even /index.html) exists.
  std::optional<Response> serve(const Request& request) const;

 private:
  std::optional<std::filesystem::path> resolve(std::string path) const;
  std::filesystem::path root_;
};

std::string content_type_for(const std::string& file_name);

}  // namespace bilvaro::http
