// Answers of entry lists, remembered per household and query until the household's data
// changes. Every write that changes what an entry list shows raises the household's
// data_version in the database (in its own transaction, or right after it commits, never
// before), and a remembered answer serves only while the version it was made at is
// current; so with several servers on one database none serves a stale list. A list reads
// the version before its data, so an answer can only ever be filed under an older version
// than the data it holds.
//
// Answers are held as shared, immutable text: a hit hands out the very bytes, which the
// server writes to the socket as they are, so serving one copies nothing. Each answer is kept
// with its compressed forms beside it (http::Encodings), made once when it is filed, so a
// read in any coding compresses nothing either.
//
// The memory held stays within the size given: keys and the bookkeeping of every entry
// count towards it, not only the answers, so many small answers under distinct keys
// cannot grow it either.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "http/encoding.h"
#include "store/database.h"

namespace bilvaro::api {

// The key of an entry list: what kind of list it is, the values of its parsed query (which
// name the household) and the page size. Only what the parsed query means enters it, so unknown
// parameters, repeated ones and other spellings of one query share one entry.
std::string list_key(std::string_view kind, const store::Params& params, int limit);

class ListCache {
 public:
  // What one entry costs beyond its key and answer: the map node, the age list's node and
  // their allocations, rounded up.
  static constexpr std::size_t kEntryOverhead = 192;

  using Body = std::shared_ptr<const std::string>;
  using Answer = std::shared_ptr<const http::Encodings>;

  explicit ListCache(std::size_t max_bytes = 64 << 20) : max_bytes_(max_bytes) {}

  // The answer filed under `key` at `version` in every coding made, or null.
  Answer find(const std::string& key, std::int64_t version);
  // Its plain bytes, or null.
  Body get(const std::string& key, std::int64_t version) {
    auto answer = find(key, version);
    return answer ? answer->plain : nullptr;
  }
  void put(const std::string& key, std::int64_t version, Answer answer);
  // Compresses the answer before filing it.
  void put(const std::string& key, std::int64_t version, Body body) {
    if (body) put(key, version, http::Encodings::make(std::move(body)));
  }
  void put(const std::string& key, std::int64_t version, std::string body) {
    put(key, version, std::make_shared<const std::string>(std::move(body)));
  }

  std::size_t bytes() const;  // as counted against the size
  std::size_t size() const;   // entries

 private:
  struct Item {
    std::int64_t version;
    Answer answer;
    std::list<std::string>::iterator age;  // position in `order_`, newest first
  };
  static std::size_t cost(const std::string& key, const Answer& answer) {
    return 2 * key.size() + answer->bytes() + kEntryOverhead;  // the key is held twice
  }

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Item> items_;
  std::list<std::string> order_;
  std::size_t bytes_ = 0;
  std::size_t max_bytes_;
};

}  // namespace bilvaro::api
