// Icons compiled into the executable (host/icons), as file bytes.
#pragma once

#include <string_view>

namespace bilvaro::icons {

std::string_view TrayIconSvg();      // symbolic SVG, 16 × 16: the rings in one colour
std::string_view WindowIconPng();    // PNG, 32 × 32
std::string_view LauncherIconPng();  // PNG, 128 × 128

}  // namespace bilvaro::icons
