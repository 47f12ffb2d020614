#include "api/list_cache.h"

namespace bilvaro::api {

std::optional<std::string> ListCache::get(const std::string& key, std::int64_t version) {
  std::lock_guard lock(mutex_);
  auto it = items_.find(key);
  if (it == items_.end() || it->second.version != version) return std::nullopt;
  order_.splice(order_.begin(), order_, it->second.age);
  return it->second.body;
}

void ListCache::put(const std::string& key, std::int64_t version, std::string body) {
  std::lock_guard lock(mutex_);
  if (body.size() > max_bytes_ / 4) return;
  auto it = items_.find(key);
  if (it != items_.end()) {
    if (it->second.version > version) return;  // a newer answer is already filed
    bytes_ -= it->second.body.size();
    order_.erase(it->second.age);
    items_.erase(it);
  }
  bytes_ += body.size();
  order_.push_front(key);
  items_.emplace(key, Item{version, std::move(body), order_.begin()});
  while (bytes_ > max_bytes_ && !order_.empty()) {
    auto oldest = items_.find(order_.back());
    bytes_ -= oldest->second.body.size();
    items_.erase(oldest);
    order_.pop_back();
  }
}

}  // namespace bilvaro::api
