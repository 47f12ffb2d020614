// Deep links of the "bilvaro" scheme: which opened addresses the host accepts,
// and the current value that `plugin:deep-link|get_current` answers.
#pragma once

#include <boost/json/value.hpp>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bilvaro {

// The addresses of one opening that belong to the deep-link scheme, in the
// order given. The scheme is compared without regard to case (RFC 3986);
// anything else (a file name, an https address) is dropped, so a launch with
// stray arguments never reaches the page.
std::vector<std::string> SelectDeepLinks(const std::vector<std::string>& addresses);

// The list of addresses of the most recent opening. Replaced by each opening and
// never cleared. Thread-safe: the opening is stored on the main thread while
// `Current` may be read from another.
class DeepLinkState {
 public:
  void Replace(std::vector<std::string> urls);
  std::optional<std::vector<std::string>> Current() const;
  // The command's JSON answer: an array of strings, or null before any opening.
  boost::json::value CurrentJson() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::vector<std::string>> current_;
};

boost::json::value UrlListJson(const std::vector<std::string>& urls);

}  // namespace bilvaro
