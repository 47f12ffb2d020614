#include "host/gtk/launcher.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <glib/gstdio.h>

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

}  // namespace

void RegisterSchemeHandlerForUser() {
  const std::string scheme(config::kDeepLinkScheme);
  if (GAppInfo* current = g_app_info_get_default_for_uri_scheme(scheme.c_str())) {
    g_object_unref(current);
    return;
  }
  gchar* executable = g_file_read_link("/proc/self/exe", nullptr);
  if (executable == nullptr) return;
  const std::string entry = LauncherEntry(executable);
  g_free(executable);

  const std::string id(config::kIdentifier);
  const std::string data = g_get_user_data_dir();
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
  g_app_info_set_as_default_for_type(G_APP_INFO(info), ("x-scheme-handler/" + scheme).c_str(),
                                     nullptr);
  g_object_unref(info);
}

}  // namespace bilvaro
