// The anchor of the desktop benchmark: one GTK window holding one WebKitGTK
// view, configured as bilvaro-desktop configures its own (a website data
// manager with persistent data and cache folders, the same window size),
// showing an address given on the command line. It has none of the host's
// parts (private scheme, bridge scripts, tray, single-instance bus name), so
// loading the web export over loopback HTTP in it is what the same engine
// costs without the host.
//
//   bilvaro-bench-desktop-anchor --data DIR --cache DIR URL
//
// Ends when its window is closed or on SIGTERM (leaving the main loop, so the
// web view and its processes are torn down as in a normal exit).
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/core/app_config.h"

namespace {

gboolean Quit(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data_dir, cache_dir, url;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      data_dir = argv[++i];
    } else if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc) {
      cache_dir = argv[++i];
    } else {
      url = argv[i];
    }
  }
  if (data_dir.empty() || cache_dir.empty() || url.empty()) {
    std::fprintf(stderr, "usage: %s --data DIR --cache DIR URL\n", argv[0]);
    return 2;
  }
  g_set_prgname("bilvaro-bench-desktop-anchor");
  gtk_init(&argc, &argv);

  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  g_object_unref(context);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "anchor");
  gtk_window_set_default_size(GTK_WINDOW(window), bilvaro::config::kWindowWidth,
                              bilvaro::config::kWindowHeight);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, url.c_str());
  gtk_widget_show_all(window);

  g_unix_signal_add(SIGTERM, Quit, nullptr);
  gtk_main();
  return 0;
}
