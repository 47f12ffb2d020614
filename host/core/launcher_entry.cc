/*
 * Produces the desktop entry text whose Exec line starts the program for a link.
 * ChooseLauncherCommand picks the executable's own path, a caller-placed alias or a quoted path,
 * depending on which one every launcher reads back unchanged. ExecValue and LauncherEntry then
 * write that choice into the entry.
 */
#include "host/core/launcher_entry.h"

#include "host/core/app_config.h"

namespace bilvaro {

bool IsPlainExecPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  for (char c : path) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Any other byte, including a space or any non-ASCII byte, makes the path not plain.
    if (!alnum && std::string_view("/._+,@-").find(c) == std::string_view::npos) return false;
  }
  return true;
}

std::string ExecArgument(std::string_view argument) {
  // Two layers of escaping: for a\b the first loop gives "a\\b" and the second gives "a\\\\b"; 50%
  // becomes "50%%".
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // The value is itself a string value of the key file: backslashes double.
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

LauncherCommand ChooseLauncherCommand(std::string_view executable, std::string_view alias) {
  if (IsPlainExecPath(executable)) return {std::string(executable), false, false};
  if (IsPlainExecPath(alias)) return {std::string(alias), true, false};
  return {std::string(executable), false, true};
}

std::string ExecValue(std::string_view path) {
  // %u is the field code that the launcher replaces with the link being opened; a plain path goes
  // in unquoted.
  return (IsPlainExecPath(path) ? std::string(path) : ExecArgument(path)) + " %u";
}

std::string LauncherEntry(std::string_view path) {
  std::string entry;
  entry += "[Desktop Entry]\n";
  entry += "Type=Application\n";
  entry += "Name=" + std::string(config::kProductName) + "\n";
  entry += "Name[ko]=" + std::string(config::kWindowTitle) + "\n";
  entry += "Comment=Household ledger for couples\n";
  entry += "Comment[ko]=부부를 위한 가계부\n";
  entry += "Exec=" + ExecValue(path) + "\n";
  entry += "Icon=" + std::string(config::kIdentifier) + "\n";
  entry += "Terminal=false\n";
  entry += "Categories=Office;Finance;\n";
  entry += "MimeType=x-scheme-handler/" + std::string(config::kDeepLinkScheme) + ";\n";
  entry += "StartupWMClass=" + std::string(config::kIdentifier) + "\n";
  entry += "DBusActivatable=false\n";
  return entry;
}

}  // namespace bilvaro
