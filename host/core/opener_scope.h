// The external opener's scope: which addresses `plugin:opener|open_url` may hand
// to the system's default handler.
#pragma once

#include <boost/json/object.hpp>
#include <string>
#include <string_view>

#include "host/core/status.h"

namespace bilvaro {

// Case-sensitive glob: "*" matches any run of characters, "/" included; every
// other character matches itself.
bool GlobMatch(std::string_view pattern, std::string_view text);

// Checks the command's arguments: `url` must be text matching "https://*" or
// "mailto:*", and `with` (a program to open it with) must be absent, since no
// scope entry names a program. On success `*url` holds the address.
// The refusal reads "Not allowed to open url " followed by the address.
Status CheckOpenUrl(const boost::json::object& args, std::string* url);

}  // namespace bilvaro
