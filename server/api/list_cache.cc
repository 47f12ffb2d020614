/*
 * Holds cached list answers in a key-to-item map plus a list of keys ordered newest first, all
 * under one mutex. Building a key never touches the cache. find treats any version mismatch as a
 * miss and moves a hit to the front. put files an answer unless it is too large or an answer at a
 * newer version is already filed, then evicts from the oldest end until the counted bytes fit.
 */
#include "api/list_cache.h"

namespace bilvaro::api {

// For limit 20, kind "day" and params {"h1", none}, the key is "20;3:day2:h1-". A missing
// parameter is written as "-".
std::string list_key(std::string_view kind, const store::Params& params, int limit) {
  // Every part is length-prefixed, so no value can be spelt to look like two.
  std::string key = std::to_string(limit) + ';' + std::to_string(kind.size()) + ':';
  key += kind;
  for (const auto& p : params) {
    key += p ? std::to_string(p->size()) + ':' + *p : std::string("-");
  }
  return key;
}

ListCache::Answer ListCache::find(const std::string& key, std::int64_t version) {
  std::lock_guard lock(mutex_);
  auto it = items_.find(key);
  // A stale entry is not removed here. It stays until a put replaces it or eviction reaches it.
  if (it == items_.end() || it->second.version != version) return nullptr;
  // splice moves the node to the front without invalidating the iterator stored in the item.
  order_.splice(order_.begin(), order_, it->second.age);
  return it->second.answer;
}

void ListCache::put(const std::string& key, std::int64_t version, Answer answer) {
  if (!answer) return;
  std::lock_guard lock(mutex_);
  // An answer that would cost more than a quarter of the size is not filed at all. This bounds how
  // many others one put can evict.
  if (cost(key, answer) > max_bytes_ / 4) return;
  auto it = items_.find(key);
  if (it != items_.end()) {
    // An equal version replaces the filed answer.
    if (it->second.version > version) return;  // a newer answer is already filed
    bytes_ -= cost(key, it->second.answer);
    order_.erase(it->second.age);
    items_.erase(it);
  }
  bytes_ += cost(key, answer);
  order_.push_front(key);
  items_.emplace(key, Item{version, std::move(answer), order_.begin()});
  // The new entry costs at most a quarter of the size, so once everything older is gone it fits.
  // The loop therefore never evicts the entry just filed.
  while (bytes_ > max_bytes_ && !order_.empty()) {
    auto oldest = items_.find(order_.back());
    bytes_ -= cost(oldest->first, oldest->second.answer);
    items_.erase(oldest);
    order_.pop_back();
  }
}

std::size_t ListCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::size_t ListCache::size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace bilvaro::api
