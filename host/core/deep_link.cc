/*
 * Keeps only the deep-link addresses of an opening and holds the latest list under a mutex;
 * CurrentJson turns that list into a JSON array through UrlListJson, or gives null before the
 * first Replace.
 */
#include "host/core/deep_link.h"

#include <boost/json/array.hpp>
#include <cctype>

#include "host/core/app_config.h"

namespace bilvaro {

std::vector<std::string> SelectDeepLinks(const std::vector<std::string>& addresses) {
  const std::string_view scheme = config::kDeepLinkScheme;
  std::vector<std::string> selected;
  for (const std::string& address : addresses) {
    if (address.size() <= scheme.size() || address[scheme.size()] != ':') continue;
    bool same = true;
    for (size_t i = 0; i < scheme.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) same = false;
    }
    if (same) selected.push_back(address);
  }
  return selected;
}

void DeepLinkState::Replace(std::vector<std::string> urls) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = std::move(urls);
}

std::optional<std::vector<std::string>> DeepLinkState::Current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy taken under the lock, so a caller never holds a reference into state that
  // another thread can replace.
  return current_;
}

boost::json::value DeepLinkState::CurrentJson() const {
  std::optional<std::vector<std::string>> current = Current();
  if (!current) return nullptr;
  return UrlListJson(*current);
}

boost::json::value UrlListJson(const std::vector<std::string>& urls) {
  boost::json::array array;
  for (const std::string& url : urls) array.emplace_back(url);
  return array;
}

}  // namespace bilvaro
