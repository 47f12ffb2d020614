#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bilvaro {

// The file name to save a download under, from the name the page suggested:
// only its last path part, without control characters or leading dots;
// "download" when nothing is left.
std::string DownloadFileName(std::string_view suggested);

// The path in `dir` for `name` that does not exist yet: "name.ext", then
// "name (1).ext", "name (2).ext" and so on. `exists` answers for a full path.
// An existing file is never chosen, so a download never overwrites one.
std::string UniqueDownloadPath(const std::string& dir, const std::string& name,
                               const std::function<bool(const std::string&)>& exists);

}  // namespace bilvaro
