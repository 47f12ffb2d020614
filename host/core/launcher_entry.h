// The desktop launcher entry that registers bilvaro-desktop as the handler of
// "bilvaro:" links (x-scheme-handler/bilvaro).
#pragma once

#include <string>
#include <string_view>

namespace bilvaro {

// Quotes one argument of an Exec line as the Desktop Entry Specification asks:
// inside double quotes, with '"', '`', '$' and '\' escaped, and '%' doubled.
// The result is then escaped once more as a desktop-file string value.
std::string ExecArgument(std::string_view argument);

// The whole entry for the program at `executable` (an absolute path).
std::string LauncherEntry(std::string_view executable);

}  // namespace bilvaro
