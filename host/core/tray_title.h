// The command `set_tray_title`: its argument and the texts it puts on the tray.
#pragma once

#include <boost/json/object.hpp>
#include <optional>
#include <string>

#include "host/core/status.h"

namespace bilvaro {

// `title` is text or null; a missing argument counts as null. Anything else is
// an argument error and changes nothing.
Status ParseTrayTitle(const boost::json::object& args, std::optional<std::string>* title);

// The tooltip: "콩지" without a title, otherwise "콩지 · " followed by the title
// (an empty title gives "콩지 · " with its trailing space).
std::string TrayTooltip(const std::optional<std::string>& title);

}  // namespace bilvaro
