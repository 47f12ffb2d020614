// What `bilvaro-server --version` prints.
#pragma once

#include <string>

namespace bilvaro::cli {

// "bilvaro-server VERSION (commit COMMIT)": the commit is the one the build was made from, or
// "unknown" when it was not built from a git checkout.
std::string version_text();

}  // namespace bilvaro::cli
