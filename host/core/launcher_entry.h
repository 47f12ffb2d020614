// The desktop launcher entry that registers bilvaro-desktop as the handler of
// "bilvaro:" links (x-scheme-handler/bilvaro).
#pragma once

#include <string>
#include <string_view>

namespace bilvaro {

// True when `path` can stand in an Exec line as it is, and every launcher
// reads it back unchanged: only ASCII letters, digits and "/._+,@-". Launchers
// differ on everything else: xdg-open without a desktop environment (a bare
// window manager) takes the first whitespace-separated word of the line
// literally, so quotes stay part of the name, a space splits it, a backslash
// escape is half undone and "%%" is never turned back into "%". Non-ASCII
// bytes are outside the string type of the Desktop Entry Specification.
bool IsPlainExecPath(std::string_view path);

// Quotes one argument of an Exec line as the Desktop Entry Specification asks:
// inside double quotes, with '"', '`', '$' and '\' escaped, and '%' doubled.
// The result is then escaped once more as a desktop-file string value.
std::string ExecArgument(std::string_view argument);

// Which path the entry's Exec line names for the program at `executable`.
struct LauncherCommand {
  std::string path;
  // `path` is `alias`, a symbolic link to the executable that the caller
  // places, because the executable's own path is not plain.
  bool needs_alias = false;
  // Neither path is plain: the entry quotes the executable's path, which
  // launchers that follow the Desktop Entry Specification read, and xdg-open without a
  // desktop environment cannot.
  bool quoted = false;
};

// The executable's own path when it is plain, else `alias` when that is
// plain, else the executable's path quoted.
LauncherCommand ChooseLauncherCommand(std::string_view executable, std::string_view alias);

// The value of the entry's Exec key for the program at `path`.
std::string ExecValue(std::string_view path);

// The whole entry naming `path` (an absolute path) in its Exec line.
std::string LauncherEntry(std::string_view path);

}  // namespace bilvaro
