/*
 * Reads the optional tray title argument and builds the tooltip from the configured base text and
 * that title.
 */
#include "host/core/tray_title.h"

#include "host/core/app_config.h"

namespace bilvaro {

Status ParseTrayTitle(const boost::json::object& args, std::optional<std::string>* title) {
  const boost::json::value* given = args.if_contains("title");
  if (given == nullptr || given->is_null()) {
    title->reset();
    return Status::Ok();
  }
  if (!given->is_string()) {
    return Status::Error(
        "invalid args `title` for command `set_tray_title`: expected a string or null");
  }
  *title = std::string(given->get_string());
  return Status::Ok();
}

std::string TrayTooltip(const std::optional<std::string>& title) {
  std::string tooltip(config::kTrayTooltip);
  // Any present title, even an empty one, adds the separator, while nullopt leaves the base text
  // alone.
  if (title) tooltip += " \u00b7 " + *title;
  return tooltip;
}

}  // namespace bilvaro
