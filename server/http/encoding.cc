#include "http/encoding.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "util/crypto.h"

namespace bilvaro::http {

namespace {

// gzip's default level, and the Brotli quality that came out best on a month of 300 entries
// (79 KB): 8.6 KB in 0.23 ms, where qualities 4 to 6 gave 8.7 to 8.8 KB in 0.34 to 0.72 ms and
// 9 gave 8.75 KB in 12 ms. gzip takes 0.6 ms for 10.2 KB.
constexpr int kGzipLevel = 6;
constexpr int kBrotliQuality = 3;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A qvalue (RFC 9110 §12.4.2) in thousandths, or nullopt when malformed.
std::optional<int> parse_q(std::string_view text) {
  if (text.empty() || (text[0] != '0' && text[0] != '1')) return std::nullopt;
  int whole = text[0] - '0';
  text.remove_prefix(1);
  if (text.empty()) return whole * 1000;
  if (text[0] != '.' || text.size() > 4) return std::nullopt;
  text.remove_prefix(1);
  int fraction = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    int digit = 0;
    if (i < text.size()) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
      digit = text[i] - '0';
    }
    fraction = fraction * 10 + digit;
  }
  if (whole == 1 && fraction != 0) return std::nullopt;
  return whole * 1000 + fraction;
}

// The entity tag of the representation in `coding` of the bytes tagged `tag`, quoted.
std::string quoted_tag(std::string_view tag, Coding coding) {
  std::string out = "\"" + std::string(tag);
  if (coding != Coding::identity) out += "-" + std::string(coding_name(coding));
  return out + '"';
}

// The encodings made for the answer's body, or null when there are none or the body is
// another one now.
const Encodings* encodings_of(const Response& response) {
  return response.encodings && response.shared_body == response.encodings->plain
             ? response.encodings.get()
             : nullptr;
}

}  // namespace

std::string_view coding_name(Coding coding) {
  switch (coding) {
    case Coding::gzip:
      return "gzip";
    case Coding::br:
      return "br";
    case Coding::identity:
      break;
  }
  return "identity";
}

Coding negotiate(std::optional<std::string_view> accept_encoding, bool br_offered) {
  if (!accept_encoding) return Coding::identity;
  // q in thousandths as named; nullopt when not named.
  std::optional<int> gzip, br, identity, any;
  std::string_view list = *accept_encoding;
  while (!list.empty()) {
    auto comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    auto semicolon = item.find(';');
    std::string name = lower(trim(item.substr(0, semicolon)));
    if (name.empty()) continue;
    int q = 1000;
    if (semicolon != std::string_view::npos) {
      std::string_view params = item.substr(semicolon + 1);
      std::optional<int> parsed;
      while (!params.empty()) {
        auto next = params.find(';');
        std::string_view param = trim(params.substr(0, next));
        params = next == std::string_view::npos ? std::string_view() : params.substr(next + 1);
        auto equals = param.find('=');
        if (equals == std::string_view::npos || lower(trim(param.substr(0, equals))) != "q") {
          continue;
        }
        parsed = parse_q(trim(param.substr(equals + 1)));
        if (!parsed) parsed = -1;  // malformed: the coding counts as not named
      }
      if (parsed) q = *parsed;
    }
    if (q < 0) continue;
    if (name == "gzip" || name == "x-gzip") {
      gzip = std::max(gzip.value_or(0), q);
    } else if (name == "br") {
      br = std::max(br.value_or(0), q);
    } else if (name == "identity") {
      identity = q;
    } else if (name == "*") {
      any = q;
    }
  }
  int q_gzip = gzip.value_or(any.value_or(0));
  int q_br = br_offered ? br.value_or(any.value_or(0)) : 0;
  // Identity not named stays acceptable (RFC 9110 §12.5.3) but below every named coding.
  int q_identity = identity.value_or(0);
  if (q_br > 0 && q_br >= q_gzip && q_br >= q_identity) return Coding::br;
  if (q_gzip > 0 && q_gzip >= q_identity) return Coding::gzip;
  return Coding::identity;
}

std::optional<std::string> accept_encoding(const Request& request) {
  std::optional<std::string> joined;
  for (const auto& [name, value] : request.headers) {
    if (name != "accept-encoding") continue;
    if (joined) {
      *joined += ", ";
      *joined += value;
    } else {
      joined = value;
    }
  }
  return joined;
}

std::string gzip_compress(std::string_view plain) {
  z_stream stream{};
  // 15 window bits, +16 for the gzip wrapper.
  if (deflateInit2(&stream, kGzipLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out(deflateBound(&stream, plain.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

std::string brotli_compress(std::string_view plain) {
  std::size_t size = BrotliEncoderMaxCompressedSize(plain.size());
  if (size == 0) throw std::runtime_error("answer too large for Brotli");
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(kBrotliQuality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, plain.size(),
                             reinterpret_cast<const std::uint8_t*>(plain.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("BrotliEncoderCompress failed");
  }
  out.resize(size);
  return out;
}

std::string tag_of(std::string_view plain) {
  // Half of a SHA-256 in hex: no collision in practice, and no '-' that a suffix could mimic.
  return hex_encode(sha256(plain).substr(0, 16));
}

std::shared_ptr<const Encodings> Encodings::make(std::shared_ptr<const std::string> plain) {
  auto out = std::make_shared<Encodings>();
  if (!plain) plain = std::make_shared<const std::string>();
  out->tag = tag_of(*plain);
  if (plain->size() >= kMinCompressed) {
    auto gzip = std::make_shared<const std::string>(gzip_compress(*plain));
    auto br = std::make_shared<const std::string>(brotli_compress(*plain));
    if (gzip->size() < plain->size()) out->gzip = std::move(gzip);
    if (br->size() < (out->gzip ? out->gzip->size() : plain->size())) out->br = std::move(br);
  }
  out->plain = std::move(plain);
  return out;
}

std::size_t Encodings::bytes() const {
  return plain->size() + (gzip ? gzip->size() : 0) + (br ? br->size() : 0);
}

bool none_match_hits(std::string_view if_none_match, std::string_view tag) {
  std::string_view list = if_none_match;
  while (!list.empty()) {
    auto comma = list.find(',');
    std::string_view item = trim(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (item == "*") return true;
    if (item.starts_with("W/")) item.remove_prefix(2);  // weak comparison (RFC 9110 §13.1.2)
    if (item.size() < 2 || item.front() != '"' || item.back() != '"') continue;
    item = item.substr(1, item.size() - 2);
    // Any representation of these bytes: the plain one or a compressed one.
    for (Coding coding : {Coding::gzip, Coding::br}) {
      std::string suffix = "-" + std::string(coding_name(coding));
      if (item.ends_with(suffix)) {
        item.remove_suffix(suffix.size());
        break;
      }
    }
    if (item == tag) return true;
  }
  return false;
}

void encode_answer(const Request& request, Response& response) {
  response.set_header("Vary", "Accept-Encoding");
  const Encodings* made = encodings_of(response);
  std::string_view plain = response.content();
  Coding coding = plain.size() >= kMinCompressed
                      ? negotiate(accept_encoding(request), !made || made->br)
                      : Coding::identity;
  // Of a remembered answer only the codings made are on offer (br only where it came out
  // smaller than gzip, above); gzip is not made when it would not shrink the bytes.
  if (made && coding == Coding::gzip && !made->gzip) coding = Coding::identity;

  const bool tagged = response.status == 200 && request.method == "GET";
  std::string tag;
  if (tagged) {
    tag = made ? made->tag : tag_of(plain);
    auto condition = request.header("if-none-match");
    if (condition && none_match_hits(*condition, tag)) {
      // The client holds these bytes: no body, and the tag of what it would have had.
      Response unchanged;
      unchanged.status = 304;
      unchanged.set_header("ETag", quoted_tag(tag, coding));
      for (const char* kept : {"Cache-Control", "Vary"}) {
        if (auto value = response.header(kept)) unchanged.set_header(kept, std::string(*value));
      }
      response = std::move(unchanged);
      return;
    }
  }
  if (made && coding != Coding::identity) {
    response.shared_body = coding == Coding::br ? made->br : made->gzip;
    response.body.clear();
  } else if (coding != Coding::identity) {
    auto compressed = coding == Coding::br ? brotli_compress(plain) : gzip_compress(plain);
    if (compressed.size() < plain.size()) {
      response.shared_body = std::make_shared<const std::string>(std::move(compressed));
      response.body.clear();
    } else {
      coding = Coding::identity;
    }
  }
  response.encodings.reset();
  if (coding != Coding::identity) {
    response.set_header("Content-Encoding", std::string(coding_name(coding)));
  }
  if (tagged) response.set_header("ETag", quoted_tag(tag, coding));
}

}  // namespace bilvaro::http
