// The tray item on Linux: a StatusNotifierItem through libayatana-appindicator3.
//
// Platform-specific: the indicator has a label beside the icon (the title) and
// a "Title" property, which panels show as the item's tooltip; in place of a
// template image the icon is a symbolic one, which panels tint for light and
// dark themes.
#pragma once

#include <libayatana-appindicator/app-indicator.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/core/status.h"

namespace bilvaro {

struct TrayActions {
  std::function<void()> open;  // "콩지 열기"
  std::function<void()> add;   // "기록하기"
  std::function<void()> quit;  // "종료"
};

class Tray {
 public:
  // build_tray: writes the embedded icon where panels find it, builds the
  // menu (open, add, separator, quit) and shows the item. Any failure is returned; the caller
  // ends start-up with it. Main thread only.
  static Status Build(TrayActions actions, std::unique_ptr<Tray>* tray);

  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // set_tray_title: the text beside the icon (empty for nullopt) and the
  // tooltip "콩지" or "콩지 · " + text. Main thread only.
  void SetTitle(const std::optional<std::string>& title);

 private:
  explicit Tray(TrayActions actions) : actions_(std::move(actions)) {}

  // (Re)creates the indicator with the current menu, label and tooltip.
  Status CreateIndicator();
  static gboolean CheckRegistered(gpointer self);

  TrayActions actions_;
  std::string icon_folder_;
  AppIndicator* indicator_ = nullptr;
  GtkWidget* menu_ = nullptr;
  std::string label_;
  std::string tooltip_;
  bool registered_ = false;     // the panel has taken the item
  bool panel_present_ = false;  // a StatusNotifierWatcher is on the bus
  int recreations_ = 0;
  guint panel_watch_ = 0;
  guint check_source_ = 0;
};

}  // namespace bilvaro
