/*
 * Checks what pages post to the host bridge and builds the scripts the host injects. NewToken
 * makes the random value that BridgeScript writes into the page's invoke function and that
 * ParseCall compares each posted message against. CheckPermission then limits a parsed command to
 * the main window, the private origin and a fixed list of five commands, and ParseListenArgs reads
 * the arguments of listen and unlisten. EventScript sends events back through the
 * __bilvaroDispatch function the bridge script defines, and does nothing on a page where that
 * function is absent.
 */
#include "host/core/bridge.h"

#include <sys/random.h>

#include <array>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/core/app_config.h"

namespace bilvaro::bridge {
namespace {

// Examines every byte of equal-length inputs before answering, so the time taken does not depend
// on where a mismatch sits; a length difference still returns at once.
bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

Status NotAllowed(std::string_view command) {
  return Status::Error("command " + std::string(command) + " not allowed");
}

// The only commands CheckPermission accepts; an entry added here becomes callable from any
// private-scheme page in the main window.
constexpr std::array<std::string_view, 5> kGranted = {kSetTrayTitle, kGetCurrent, kOpenUrl, kListen,
                                                      kUnlisten};

// BridgeScript fills in the placeholders. The early returns keep the bridge off other origins and
// off pages without the channel, and stop a second run from redefining the first. The properties
// are non-writable and non-configurable, so page code can't swap them. listen stores a handler
// only after the host accepts it, and its unsubscribe function asks the host only if the local
// entry still existed. dispatch iterates over a copy, so handlers may unsubscribe mid-dispatch,
// and rethrows a handler's error from a timer, so the other handlers still run.
constexpr std::string_view kBridgeScript = R"js((() => {
  if (location.protocol !== "@SCHEME@:" || location.host !== "localhost") return;
  if (Object.prototype.hasOwnProperty.call(window, "bilvaroHost")) return;
  const channel = window.webkit && window.webkit.messageHandlers &&
    window.webkit.messageHandlers["@CHANNEL@"];
  if (!channel) return;
  const token = "@TOKEN@";
  const listeners = new Map();
  let nextId = 1;

  // Resolves with the command's JSON result; rejects with the error text.
  async function invoke(command, args) {
    let raw;
    try {
      raw = await channel.postMessage(JSON.stringify({ token, command, args: args ?? {} }));
    } catch (error) {
      throw typeof error === "string" ? error : String(error && error.message ? error.message : error);
    }
    return raw === undefined || raw === null ? null : JSON.parse(raw);
  }

  // Resolves with a function that ends the subscription.
  async function listen(event, handler) {
    const id = nextId++;
    await invoke("plugin:event|listen", { event, handler: id });
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    return () => {
      const forEvent = listeners.get(event);
      if (!forEvent || !forEvent.delete(id)) return Promise.resolve(null);
      return invoke("plugin:event|unlisten", { event, eventId: id }).catch(() => null);
    };
  }

  function dispatch(event, payload) {
    const forEvent = listeners.get(event);
    if (!forEvent) return;
    for (const [id, handler] of [...forEvent]) {
      try {
        handler({ event, id, payload });
      } catch (error) {
        setTimeout(() => { throw error; });
      }
    }
  }

  const fixed = (value) => ({ value, writable: false, enumerable: false, configurable: false });
  Object.defineProperty(window, "__bilvaroDispatch", fixed(dispatch));
  Object.defineProperty(window, "bilvaroHost", fixed(Object.freeze({ invoke, listen })));
  Object.defineProperty(window, "isDesktopHost", fixed(true));
})();
)js";

// Acts only on unhandled primary clicks without Meta or Alt. composedPath finds links inside
// shadow trees too, SVG links give their address through baseVal, and a link without a target uses
// a base element's target. Other protocols, and pages lacking bilvaroHost, keep the browser's
// default handling.
constexpr std::string_view kOpenerClickScript = R"js((() => {
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement ||
      (typeof SVGAElement !== "undefined" && node instanceof SVGAElement));
    if (!link) return;
    const href = typeof link.href === "string" ? link.href : link.href && link.href.baseVal;
    if (!href) return;
    const base = document.querySelector("base[target]");
    const target = link.getAttribute("target") || (base ? base.getAttribute("target") : null);
    if (target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let protocol;
    try {
      protocol = new URL(href, document.baseURI).protocol;
    } catch {
      return;
    }
    if (!["http:", "https:", "mailto:", "tel:"].includes(protocol)) return;
    const host = window.bilvaroHost;
    if (!host) return;
    event.preventDefault();
    host.invoke("plugin:opener|open_url", { url: href }).catch(() => {});
  });
})();
)js";

// Resumes the search after the inserted text, so a replacement that contains `from` is not
// replaced again and the loop ends.
void ReplaceAll(std::string* text, std::string_view from, std::string_view to) {
  for (size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

}  // namespace

bool IsPrivateOrigin(std::string_view address) {
  const std::string_view origin = config::kSiteOrigin;
  if (address.substr(0, origin.size()) != origin) return false;
  if (address.size() == origin.size()) return true;
  const char next = address[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

Status ParseCall(std::string_view message, std::string_view token, Call* call) {
  boost::system::error_code ec;
  boost::json::value value = boost::json::parse(message, ec);
  if (ec || !value.is_object()) return Status::Error("malformed bridge message");
  const boost::json::object& object = value.get_object();
  const boost::json::value* command = object.if_contains("command");
  if (command == nullptr || !command->is_string()) return Status::Error("malformed bridge message");
  // Stored before the token check, so a refused message names its command just as a refusal from
  // CheckPermission does.
  call->command = std::string(command->get_string());
  const boost::json::value* given = object.if_contains("token");
  if (given == nullptr || !given->is_string() || !ConstantTimeEquals(given->get_string(), token)) {
    return NotAllowed(call->command);
  }
  const boost::json::value* args = object.if_contains("args");
  if (args == nullptr || args->is_null()) {
    call->args.clear();
  } else if (args->is_object()) {
    call->args = args->get_object();
  } else {
    return Status::Error("invalid args for command " + call->command + ": expected an object");
  }
  return Status::Ok();
}

Status CheckPermission(std::string_view page_address, std::string_view window_label,
                       std::string_view command) {
  if (window_label != config::kMainLabel || !IsPrivateOrigin(page_address)) {
    return NotAllowed(command);
  }
  for (std::string_view granted : kGranted) {
    if (granted == command) return Status::Ok();
  }
  return NotAllowed(command);
}

bool IsValidEventName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

Status ParseListenArgs(std::string_view command, const boost::json::object& args,
                       std::string* event, int64_t* id) {
  const boost::json::value* name = args.if_contains("event");
  if (name == nullptr || !name->is_string() || !IsValidEventName(name->get_string())) {
    return Status::Error("invalid args `event` for command " + std::string(command) +
                         ": expected an event name of letters, digits, '-', '/', ':' or '_'");
  }
  // Every command other than listen reads eventId, which is the key the bridge script's
  // unsubscribe function sends.
  const char* id_key = command == kListen ? "handler" : "eventId";
  const boost::json::value* handler = args.if_contains(id_key);
  // is_int64 refuses numbers written with a fraction or exponent, which parse as doubles, and
  // integers too large for int64.
  if (handler == nullptr || !handler->is_int64()) {
    return Status::Error("invalid args `" + std::string(id_key) + "` for command " +
                         std::string(command) + ": expected an integer");
  }
  *event = std::string(name->get_string());
  *id = handler->get_int64();
  return Status::Ok();
}

std::string BridgeScript(std::string_view token) {
  std::string script(kBridgeScript);
  ReplaceAll(&script, "@SCHEME@", config::kSiteScheme);
  ReplaceAll(&script, "@CHANNEL@", kChannel);
  ReplaceAll(&script, "@TOKEN@", token);
  return script;
}

std::string_view OpenerClickScript() { return kOpenerClickScript; }

std::string EventScript(std::string_view event, const boost::json::value& payload) {
  // Both values go in as JSON, so neither can break out of the call.
  return "window.__bilvaroDispatch && window.__bilvaroDispatch(" +
         boost::json::serialize(boost::json::value(boost::json::string(event))) + ", " +
         boost::json::serialize(payload) + ");";
}

Status NewToken(std::string* token) {
  unsigned char bytes[16];
  size_t filled = 0;
  // getrandom can return fewer bytes than asked, or be interrupted by a signal, so the loop keeps
  // going until all 16 are filled; any other error leaves *token untouched.
  while (filled < sizeof bytes) {
    const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::Error(std::string("no random bytes: ") + std::strerror(errno));
    filled += static_cast<size_t>(n);
  }
  std::string hex;
  for (unsigned char b : bytes) {
    char pair[3];
    // %02x keeps the leading zero, so each byte gives exactly two characters (a byte of 10 gives
    // "0a") and the token is always 32 characters long.
    std::snprintf(pair, sizeof pair, "%02x", b);
    hex += pair;
  }
  *token = std::move(hex);
  return Status::Ok();
}

}  // namespace bilvaro::bridge
