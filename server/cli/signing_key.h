// The ES256 key that signs this server's access tokens, kept in the data folder.
#pragma once

#include <filesystem>

#include "auth/jwt.h"
#include "util/result.h"

namespace bilvaro::cli {

// The key in `file`, created (mode 0600, written whole or not at all) on first start. A key
// file readable by others is made private again.
Result<auth::Jwk> load_or_create_key(const std::filesystem::path& file);

}  // namespace bilvaro::cli
