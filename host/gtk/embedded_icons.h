// Icons compiled into the executable (host/icons), as PNG bytes.
#pragma once

#include <string_view>

namespace bilvaro::icons {

std::string_view TrayIconPng();      // 44 × 44, black, the rings in the alpha channel
std::string_view WindowIconPng();    // 32 × 32
std::string_view LauncherIconPng();  // 128 × 128

}  // namespace bilvaro::icons
