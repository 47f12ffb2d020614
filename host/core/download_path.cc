/*
 * Turns a name suggested by a page into a bare file name, then finds a path in the target folder
 * that no file holds yet. It probes candidates through the caller's exists callback and adds a
 * counter before the extension.
 */
#include "host/core/download_path.h"

namespace bilvaro {

std::string DownloadFileName(std::string_view suggested) {
  const std::size_t cut = suggested.find_last_of("/\\");
  if (cut != std::string_view::npos) suggested.remove_prefix(cut + 1);
  std::string name;
  for (char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x20 and DEL are dropped; bytes 0x80 and up pass, so UTF-8 names survive.
    if (byte >= 0x20 && byte != 0x7f) name.push_back(c);
  }
  // A leading dot would hide the file or climb up a folder.
  const std::size_t first = name.find_first_not_of('.');
  // Also reached for an empty suggestion, or one of only dots such as "..", which would otherwise
  // name the parent folder.
  if (first == std::string::npos) return "download";
  name.erase(0, first);
  return name;
}

std::string UniqueDownloadPath(const std::string& dir, const std::string& name,
                               const std::function<bool(const std::string&)>& exists) {
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  std::string path = folder + name;
  if (!exists(path)) return path;
  // "report.tar.gz" keeps ".gz" as its extension, as file managers do.
  const std::size_t dot = name.rfind('.');
  // dot > 0 keeps ".bashrc" whole as the stem, so its next free name is ".bashrc (1)".
  const bool has_extension = dot != std::string::npos && dot > 0;
  const std::string stem = has_extension ? name.substr(0, dot) : name;
  const std::string extension = has_extension ? name.substr(dot) : "";
  for (int n = 1;; ++n) {
    path = folder + stem + " (" + std::to_string(n) + ")" + extension;
    if (!exists(path)) return path;
  }
}

}  // namespace bilvaro
