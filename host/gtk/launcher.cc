#include "host/gtk/launcher.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/core/app_config.h"
#include "host/core/launcher_entry.h"
#include "host/gtk/embedded_icons.h"

namespace bilvaro {
namespace {

std::string Path(std::initializer_list<std::string> parts) {
  std::string path;
  for (const std::string& part : parts) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += part;
  }
  return path;
}

std::string RealPath(const char* path) {
  if (path == nullptr) return {};
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return {};
  std::string result = resolved;
  std::free(resolved);
  return result;
}

// The raw Exec value of the entry behind `info`, as its file holds it.
std::string RawExec(GAppInfo* info) {
  if (!G_IS_DESKTOP_APP_INFO(info)) return {};
  const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info));
  if (file == nullptr) return {};
  GKeyFile* keys = g_key_file_new();
  std::string exec;
  if (g_key_file_load_from_file(keys, file, G_KEY_FILE_NONE, nullptr)) {
    if (gchar* value = g_key_file_get_value(keys, G_KEY_FILE_DESKTOP_GROUP,
                                            G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr)) {
      exec = value;
      g_free(value);
    }
  }
  g_key_file_free(keys);
  return exec;
}

// The program an entry's Exec line starts, its quoting undone (GLib's own
// executable reading keeps the quotes).
std::string Program(GAppInfo* info) {
  const char* commandline = g_app_info_get_commandline(info);
  gchar** argv = nullptr;
  if (commandline == nullptr || !g_shell_parse_argv(commandline, nullptr, &argv, nullptr)) {
    return {};
  }
  std::string program = argv[0];
  g_strfreev(argv);
  return program;
}

// Whether the handler the desktop has for "bilvaro:" is to be replaced: there
// is none, or it is this program's own entry and either names this very
// executable in another form than `exec` (an entry written before its Exec
// line took the form every launcher reads) or names a program that is gone.
// A handler the person chose, or an entry for another copy of the program
// that is still there, is left alone.
bool HandlerNeedsWriting(const std::string& executable, const std::string& exec) {
  const std::string scheme(config::kDeepLinkScheme);
  GAppInfo* current = g_app_info_get_default_for_uri_scheme(scheme.c_str());
  if (current == nullptr) return true;
  const std::string own_id = std::string(config::kIdentifier) + ".desktop";
  bool stale = false;
  if (g_strcmp0(g_app_info_get_id(current), own_id.c_str()) == 0) {
    const std::string program = RealPath(Program(current).c_str());
    stale = program.empty() || (program == executable && RawExec(current) != exec);
  }
  g_object_unref(current);
  return stale;
}

}  // namespace

void RegisterSchemeHandlerForUser() {
  const std::string executable = RealPath("/proc/self/exe");
  if (executable.empty()) return;
  const std::string id(config::kIdentifier);
  const std::string data = g_get_user_data_dir();
  const std::string alias = Path({data, id, "bilvaro-desktop"});
  LauncherCommand command = ChooseLauncherCommand(executable, alias);
  if (!HandlerNeedsWriting(executable, ExecValue(command.path))) return;

  if (command.needs_alias) {
    // The alias is replaced on every writing: it follows the program's latest place.
    g_unlink(alias.c_str());
    if (g_mkdir_with_parents(Path({data, id}).c_str(), 0700) != 0 ||
        symlink(executable.c_str(), alias.c_str()) != 0) {
      command = {executable, false, true};
    }
  }
  if (command.quoted) {
    std::fprintf(stderr,
                 "bilvaro-desktop: the bilvaro: link handler names %s in quotes, which xdg-open "
                 "without a desktop environment cannot start; links reach the program on desktops "
                 "that follow the Desktop Entry Specification\n",
                 executable.c_str());
  }
  const std::string entry = LauncherEntry(command.path);

  const std::string applications = Path({data, "applications"});
  const std::string icons = Path({data, "icons", "hicolor", "128x128", "apps"});
  if (g_mkdir_with_parents(applications.c_str(), 0700) != 0) return;
  if (g_mkdir_with_parents(icons.c_str(), 0700) == 0) {
    const std::string_view png = icons::LauncherIconPng();
    g_file_set_contents(Path({icons, id + ".png"}).c_str(), png.data(),
                        static_cast<gssize>(png.size()), nullptr);
  }
  const std::string file = Path({applications, id + ".desktop"});
  if (!g_file_set_contents(file.c_str(), entry.c_str(), static_cast<gssize>(entry.size()),
                           nullptr)) {
    return;
  }
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(file.c_str());
  if (info == nullptr) return;
  g_app_info_set_as_default_for_type(
      G_APP_INFO(info), ("x-scheme-handler/" + std::string(config::kDeepLinkScheme)).c_str(),
      nullptr);
  g_object_unref(info);
}

}  // namespace bilvaro
