/*
 * Decides each webview navigation from its kind and address, and supplies an injected script that
 * keeps drags from ever loading a new page. Only loads into the window can pass. Private-origin
 * addresses load, blobs the site made become downloads, and everything else is refused, as is
 * every request for a new window.
 */
#include "host/core/navigation.h"

#include "host/core/app_config.h"
#include "host/core/bridge.h"

namespace bilvaro {

namespace {

constexpr std::string_view kBlobScheme = "blob:";

constexpr std::string_view kDropGuardScript = R"js((() => {
  const textInputs = ["text", "search", "url", "tel", "email", "password"];
  const isTextField = (element) => {
    if (element.isContentEditable) return true;
    if (element instanceof HTMLTextAreaElement) return !element.readOnly && !element.disabled;
    return element instanceof HTMLInputElement && textInputs.includes(element.type) &&
      !element.readOnly && !element.disabled;
  };
  const take = (event) => event.preventDefault();
  window.addEventListener("dragenter", take, true);
  window.addEventListener("dragover", take, true);
  window.addEventListener("drop", (event) => {
    event.preventDefault();
    // The point, not the event's target: WebKit aims a drop it leaves to the
    // page at the document element.
    const element = document.elementFromPoint(event.clientX, event.clientY);
    if (!element || !isTextField(element) || !event.dataTransfer) return;
    const text = event.dataTransfer.getData("text/plain");
    if (!text) return;
    element.focus();
    document.execCommand("insertText", false, text);
  }, true);
})();
)js";

// blob:<private origin>/<id>: a blob made by the embedded site itself.
bool IsOwnBlob(std::string_view address) {
  const std::string_view origin = config::kSiteOrigin;
  if (address.substr(0, kBlobScheme.size()) != kBlobScheme) return false;
  const std::string_view inner = address.substr(kBlobScheme.size());
  // The size check demands at least one character of id after the slash, so "blob:" plus the
  // origin and a bare "/" is not taken as a blob of the site.
  return inner.size() > origin.size() + 1 && inner.substr(0, origin.size()) == origin &&
         inner[origin.size()] == '/';
}

}  // namespace

NavigationDecision DecideNavigation(NavigationKind kind, std::string_view address) {
  // New-window requests are refused before the address is looked at, even for addresses of the
  // private origin.
  if (kind != NavigationKind::kInWindow) return NavigationDecision::kRefuse;
  if (bridge::IsPrivateOrigin(address)) return NavigationDecision::kAllow;
  if (IsOwnBlob(address)) return NavigationDecision::kDownload;
  return NavigationDecision::kRefuse;
}

std::string_view DropGuardScript() { return kDropGuardScript; }

}  // namespace bilvaro
