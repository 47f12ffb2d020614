#include "host/core/navigation.h"

#include "host/core/app_config.h"
#include "host/core/bridge.h"

namespace bilvaro {

namespace {

constexpr std::string_view kBlobScheme = "blob:";

// blob:<private origin>/<id>: a blob made by the embedded site itself.
bool IsOwnBlob(std::string_view address) {
  const std::string_view origin = config::kSiteOrigin;
  if (address.substr(0, kBlobScheme.size()) != kBlobScheme) return false;
  const std::string_view inner = address.substr(kBlobScheme.size());
  return inner.size() > origin.size() + 1 && inner.substr(0, origin.size()) == origin &&
         inner[origin.size()] == '/';
}

}  // namespace

NavigationDecision DecideNavigation(NavigationKind kind, std::string_view address) {
  if (kind != NavigationKind::kInWindow) return NavigationDecision::kRefuse;
  if (bridge::IsPrivateOrigin(address)) return NavigationDecision::kAllow;
  if (IsOwnBlob(address)) return NavigationDecision::kDownload;
  return NavigationDecision::kRefuse;
}

}  // namespace bilvaro
