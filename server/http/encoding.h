// Content codings of answers (RFC 9110 §8.4, §12.5.3) and their entity tags.
//
// An answer is sent compressed when the request's Accept-Encoding allows it and the answer
// is large enough to gain from it: Brotli where the client takes it and it comes out smaller
// than gzip, else gzip, else the bytes as they are. Each representation has its own strong
// entity tag: the plain bytes' tag, and the same tag with "-gzip" or "-br" appended for the
// compressed ones, since their bytes differ. If-None-Match compares tags weakly and without
// that suffix, so a client holding either representation of unchanged data gets a 304.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/message.h"

namespace bilvaro::http {

enum class Coding { identity, gzip, br };

// The name in Content-Encoding and in tag suffixes: "identity", "gzip", "br".
std::string_view coding_name(Coding coding);

// Answers smaller than this are sent as they are: compressing them saves little and costs
// a header and the work.
inline constexpr std::size_t kMinCompressed = 1024;

// The coding to answer in, by the request's Accept-Encoding (all its fields joined; nullopt
// when it has none) and the q-values there. A coding named with q=0 is refused, one not named
// takes the q of "*" when given, else is refused; identity is taken when nothing else is,
// also when the client refuses it (answering 406 instead would leave it with nothing).
// Between equal q-values the smaller coding wins: br before gzip before identity. Without an
// Accept-Encoding the answer goes as it is. With `br_offered` false br is never chosen.
Coding negotiate(std::optional<std::string_view> accept_encoding, bool br_offered = true);

// Every Accept-Encoding field of the request joined by commas, or nullopt when it has none.
std::optional<std::string> accept_encoding(const Request& request);

std::string gzip_compress(std::string_view plain);
std::string brotli_compress(std::string_view plain);

// One answer's bytes in every coding worth sending, made once: answers remembered for many
// reads keep these, so a repeated read compresses nothing.
struct Encodings {
  std::shared_ptr<const std::string> plain;
  std::shared_ptr<const std::string> gzip;  // null when it would be no smaller than plain
  std::shared_ptr<const std::string> br;    // null when it would be no smaller than gzip
  std::string tag;                          // the plain bytes' entity tag, without quotes

  // Compresses `plain` in both codings when it is large enough.
  static std::shared_ptr<const Encodings> make(std::shared_ptr<const std::string> plain);
  std::size_t bytes() const;  // of all representations held
};

// The entity tag of these bytes, without quotes: stable across processes and builds, so
// servers sharing one database tag one answer alike.
std::string tag_of(std::string_view plain);

// Whether an If-None-Match value names a representation of the answer tagged `tag`.
bool none_match_hits(std::string_view if_none_match, std::string_view tag);

// Makes `response`, the answer to `request`, the representation the client asked for. Every
// answer gets Vary: Accept-Encoding. A 200 answer to GET gets its entity tag and becomes a
// 304 without a body when If-None-Match names it; the answer's bytes are compressed when the
// client takes a coding and they are large enough (taken from `response.encodings` when the
// answer was remembered with them).
void encode_answer(const Request& request, Response& response);

}  // namespace bilvaro::http
