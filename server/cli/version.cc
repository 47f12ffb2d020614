#include "cli/version.h"

#include "bilvaro_commit.h"  // generated at build time

namespace bilvaro::cli {

std::string version_text() {
  return std::string("bilvaro-server ") + BILVARO_VERSION + " (commit " + BILVARO_COMMIT + ")";
}

}  // namespace bilvaro::cli
