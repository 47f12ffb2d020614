// The page bridge's host side, platform-free: the message format, who may call
// which command, and the scripts that give a page its bridge and deliver events.
//
// A page of the private scheme posts {"token", "command", "args"} as JSON text.
// The token is a random value that the host puts only into the bridge script of
// private-scheme pages; together with the origin check it keeps other origins
// (a remote page or frame that reaches the message channel) from calling.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <string>
#include <string_view>

#include "host/core/status.h"

namespace bilvaro::bridge {

inline constexpr std::string_view kSetTrayTitle = "set_tray_title";
inline constexpr std::string_view kGetCurrent = "plugin:deep-link|get_current";
inline constexpr std::string_view kOpenUrl = "plugin:opener|open_url";
inline constexpr std::string_view kListen = "plugin:event|listen";
inline constexpr std::string_view kUnlisten = "plugin:event|unlisten";

inline constexpr std::string_view kTrayNewEntry = "tray-new-entry";
inline constexpr std::string_view kDeepLinkNewUrl = "deep-link://new-url";

// Name of the script message channel the page posts to.
inline constexpr std::string_view kChannel = "bilvaro";

struct Call {
  std::string command;
  boost::json::object args;
};

// True for addresses of the private scheme's origin (exactly its host, no port).
bool IsPrivateOrigin(std::string_view page_address);

// Parses one page message. A wrong or missing token is refused like an unknown
// command, so a caller without the bridge learns nothing from the answer.
Status ParseCall(std::string_view message, std::string_view token, Call* call);

// The permission check: only pages of the private scheme in the window labelled
// `main` may call anything, and only the commands the page uses.
Status CheckPermission(std::string_view page_address, std::string_view window_label,
                       std::string_view command);

// Event names: letters, digits, "-", "/", ":" and "_"; not empty.
bool IsValidEventName(std::string_view name);

// Arguments of listen ({"event", "handler"}) and unlisten ({"event", "eventId"}).
Status ParseListenArgs(std::string_view command, const boost::json::object& args,
                       std::string* event, int64_t* id);

// The script injected at document start into private-scheme pages. It defines
// `isDesktopHost` (true) and `bilvaroHost` ({invoke, listen}) on window.
std::string BridgeScript(std::string_view token);

// The link-click handler injected into every page: links with target "_blank"
// (or clicked with Control or Shift) to http:, https:, mailto: or tel: go to
// the opener instead of the webview. On pages without the bridge it does nothing.
std::string_view OpenerClickScript();

// A script that hands `payload` to the page's listeners of `event`.
std::string EventScript(std::string_view event, const boost::json::value& payload);

// A fresh random token (128 bits, hex) from the system's random source.
Status NewToken(std::string* token);

}  // namespace bilvaro::bridge
