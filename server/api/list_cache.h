// Answers of entry lists, remembered per household and query until the household's data
// changes. Every write that changes what an entry list shows raises the household's
// data_version in the database (in its own transaction, or right after it commits, never
// before), and a remembered answer serves only while the version it was made at is
// current; so with several servers on one database none serves a stale list. A list reads
// the version before its data, so an answer can only ever be filed under an older version
// than the data it holds.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace bilvaro::api {

// The statement that marks a household's entry lists as changed; one parameter: its id.
inline constexpr const char* kBumpDataVersion =
    "UPDATE households SET data_version = data_version + 1 WHERE id = ?";

class ListCache {
 public:
  explicit ListCache(std::size_t max_bytes = 64 << 20) : max_bytes_(max_bytes) {}

  std::optional<std::string> get(const std::string& key, std::int64_t version);
  void put(const std::string& key, std::int64_t version, std::string body);

 private:
  struct Item {
    std::int64_t version;
    std::string body;
    std::list<std::string>::iterator age;  // position in `order_`, newest first
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Item> items_;
  std::list<std::string> order_;
  std::size_t bytes_ = 0;
  std::size_t max_bytes_;
};

}  // namespace bilvaro::api
