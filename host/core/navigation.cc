#include "host/core/navigation.h"

#include "host/core/bridge.h"

namespace bilvaro {

NavigationDecision DecideNavigation(NavigationKind kind, std::string_view address) {
  if (kind == NavigationKind::kInWindow && bridge::IsPrivateOrigin(address)) {
    return NavigationDecision::kAllow;
  }
  return NavigationDecision::kRefuse;
}

}  // namespace bilvaro
