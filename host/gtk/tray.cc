#include "host/gtk/tray.h"

#include <glib/gstdio.h>

#include <string>

#include "host/core/app_config.h"
#include "host/core/tray_title.h"
#include "host/gtk/embedded_icons.h"

namespace bilvaro {
namespace {

// The indicator gives panels an icon name and a folder to look it up in, not
// pixels: the icon is written into a folder of this user's own under the
// runtime folder (mode 0700), never into a shared, guessable place. Its name
// ends in "-symbolic", so panels tint it with their text colour.
Status WriteIcon(std::string* folder) {
  gchar* dir =
      g_build_filename(g_get_user_runtime_dir(), std::string(config::kIdentifier).c_str(), nullptr);
  *folder = dir;
  g_free(dir);
  if (g_mkdir_with_parents(folder->c_str(), 0700) != 0) {
    return Status::Error("cannot create " + *folder + ": " + g_strerror(errno));
  }
  const std::string path = *folder + "/" + std::string(config::kTrayIconName) + ".svg";
  const std::string_view svg = icons::TrayIconSvg();
  GError* error = nullptr;
  if (!g_file_set_contents(path.c_str(), svg.data(), static_cast<gssize>(svg.size()), &error)) {
    Status status = Status::Error("cannot write the tray icon " + path + ": " + error->message);
    g_error_free(error);
    return status;
  }
  return Status::Ok();
}

GtkWidget* AddItem(GtkWidget* menu, const char* text, std::function<void()>* action) {
  GtkWidget* item = gtk_menu_item_new_with_label(text);
  g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                     (*static_cast<std::function<void()>*>(data))();
                   }),
                   action);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  return item;
}

}  // namespace

Status Tray::Build(TrayActions actions, std::unique_ptr<Tray>* out) {
  std::unique_ptr<Tray> tray(new Tray(std::move(actions)));
  std::string folder;
  if (Status written = WriteIcon(&folder); !written.ok()) return written;

  tray->icon_folder_ = std::move(folder);
  tray->menu_ = gtk_menu_new();
  g_object_ref_sink(tray->menu_);
  AddItem(tray->menu_, "콩지 열기", &tray->actions_.open);
  AddItem(tray->menu_, "기록하기", &tray->actions_.add);
  gtk_menu_shell_append(GTK_MENU_SHELL(tray->menu_), gtk_separator_menu_item_new());
  AddItem(tray->menu_, "종료", &tray->actions_.quit);
  gtk_widget_show_all(tray->menu_);
  tray->tooltip_ = TrayTooltip(std::nullopt);

  tray->panel_watch_ = g_bus_watch_name(
      G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, gpointer self) {
        static_cast<Tray*>(self)->panel_present_ = true;
      },
      +[](GDBusConnection*, const gchar*, gpointer self) {
        static_cast<Tray*>(self)->panel_present_ = false;
      },
      tray.get(), nullptr);
  if (Status s = tray->CreateIndicator(); !s.ok()) return s;
  *out = std::move(tray);
  return Status::Ok();
}

Status Tray::CreateIndicator() {
  // A failed indicator can stay alive, held by its own pending callbacks, with
  // its objects still on the bus; a fresh one therefore takes an id, and so an
  // object path, of its own.
  std::string id(config::kIdentifier);
  if (recreations_ > 0) id += "-" + std::to_string(recreations_ + 1);
  if (indicator_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(indicator_), reinterpret_cast<gpointer*>(&indicator_));
    g_object_unref(indicator_);
    indicator_ = nullptr;
  }
  registered_ = false;
  indicator_ =
      app_indicator_new_with_path(id.c_str(), std::string(config::kTrayIconName).c_str(),
                                  APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_folder_.c_str());
  if (indicator_ == nullptr) return Status::Error("cannot create the tray item");
  // Should the library drop the last reference itself, the pointer turns to
  // null instead of dangling.
  g_object_add_weak_pointer(G_OBJECT(indicator_), reinterpret_cast<gpointer*>(&indicator_));
  g_signal_connect(indicator_, APP_INDICATOR_SIGNAL_CONNECTION_CHANGED,
                   G_CALLBACK(+[](AppIndicator*, gboolean connected, gpointer self) {
                     static_cast<Tray*>(self)->registered_ = connected != FALSE;
                   }),
                   this);
  // The menu opens on a left click: indicators have no other click action.
  app_indicator_set_menu(indicator_, GTK_MENU(menu_));
  app_indicator_set_label(indicator_, label_.c_str(), "");
  app_indicator_set_title(indicator_, tooltip_.c_str());
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  // Platform quirk: libayatana-appindicator fetches its bus connection and
  // watches for the panel's StatusNotifierWatcher in two independent
  // asynchronous steps. Now and then the panel is seen first; the indicator
  // then tries to register without a connection ("g_dbus_proxy_new: assertion
  // ... failed") and never shows. A panel that has not taken the item after a
  // while gets a fresh indicator, a few times at most.
  if (check_source_ == 0) check_source_ = g_timeout_add(2000, &Tray::CheckRegistered, this);
  return Status::Ok();
}

gboolean Tray::CheckRegistered(gpointer data) {
  auto* self = static_cast<Tray*>(data);
  self->check_source_ = 0;
  constexpr int kMaxRecreations = 3;
  if (self->registered_ || !self->panel_present_ || self->recreations_ >= kMaxRecreations) {
    return G_SOURCE_REMOVE;
  }
  ++self->recreations_;
  self->CreateIndicator();  // a failure leaves no tray, as at start-up without a panel
  return G_SOURCE_REMOVE;
}

Tray::~Tray() {
  if (check_source_ != 0) g_source_remove(check_source_);
  if (panel_watch_ != 0) g_bus_unwatch_name(panel_watch_);
  if (indicator_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(indicator_), reinterpret_cast<gpointer*>(&indicator_));
    g_object_unref(indicator_);
  }
  if (menu_ != nullptr) g_object_unref(menu_);
}

void Tray::SetTitle(const std::optional<std::string>& title) {
  label_ = title.value_or("");
  tooltip_ = TrayTooltip(title);
  if (indicator_ == nullptr) return;
  app_indicator_set_label(indicator_, label_.c_str(), "");
  app_indicator_set_title(indicator_, tooltip_.c_str());
}

}  // namespace bilvaro
