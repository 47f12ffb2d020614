/*
 * Tests response compression and caching headers. negotiate picks identity, gzip or br from
 * Accept-Encoding, and Encodings::make precomputes the compressed forms of a shared body.
 * none_match_hits compares If-None-Match against a body tag, and encode_answer applies all of
 * these to one response. The gunzip and unbrotli helpers decode with zlib and Brotli directly, so
 * the bytes are checked without the code under test. list_json builds a large, repetitive JSON
 * body.
 */
#include "http/encoding.h"

#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "util/crypto.h"

namespace bilvaro {
namespace {

using http::Coding;

// windowBits 15 + 16 makes zlib expect a gzip wrapper, not a raw zlib stream; inflate runs 16 KiB
// at a time, appending what each call produced, until it stops returning Z_OK, and only
// Z_STREAM_END counts as a complete decode.
std::string gunzip(std::string_view compressed) {
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  char chunk[16384];
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - stream.avail_out);
  }
  inflateEnd(&stream);
  EXPECT_EQ(result, Z_STREAM_END);
  return out;
}

// Decodes in one call into a 1 MiB buffer, which has to be larger than any body used here; size
// goes in as the buffer length and comes back as the decoded length.
std::string unbrotli(std::string_view compressed) {
  std::string out(1 << 20, '\0');
  std::size_t size = out.size();
  EXPECT_EQ(BrotliDecoderDecompress(compressed.size(),
                                    reinterpret_cast<const std::uint8_t*>(compressed.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(out.data())),
            BROTLI_DECODER_RESULT_SUCCESS);
  out.resize(size);
  return out;
}

// JSON like an entry list's, well past the size worth compressing.
std::string list_json(int entries) {
  std::string out = R"({"data":[)";
  for (int i = 0; i < entries; ++i) {
    if (i) out += ',';
    // Ids step by 7919 and amounts by 37 so the entries differ, while the repeated keys still
    // compress well.
    out += R"({"id":"e)" + std::to_string(i * 7919) + R"(","kind":"expense","name":"점심 )" +
           std::to_string(i) + R"(","amount":")" + std::to_string(1000 + i * 37) +
           R"(","currency":"KRW","date":"2026-11-)" + std::to_string(10 + i % 20) + "\"}";
  }
  return out + "]}";
}

TEST(Negotiate, FollowsAcceptEncodingAndItsQValues) {
  struct Case {
    std::optional<std::string_view> header;
    Coding chosen;
    Coding without_br;  // when br is not on offer
  };
  // chosen is the pick with br on offer, and without_br the pick when negotiate's second argument
  // is false; e.g. "gzip;q=0.5, br;q=0.5" ties and br wins, but without br only gzip is left.
  const Case cases[] = {
      {std::nullopt, Coding::identity, Coding::identity},  // no header: as it is
      {"", Coding::identity, Coding::identity},
      {"gzip", Coding::gzip, Coding::gzip},
      {"x-gzip", Coding::gzip, Coding::gzip},
      {"GZip", Coding::gzip, Coding::gzip},
      {"br", Coding::br, Coding::identity},
      {"gzip, deflate, br, zstd", Coding::br, Coding::gzip},  // a browser's
      {"gzip;q=1.0, br;q=0.5", Coding::gzip, Coding::gzip},
      {"br;q=0.9, gzip;q=0.8", Coding::br, Coding::gzip},
      {"gzip;q=0.5, br;q=0.5", Coding::br, Coding::gzip},  // a tie goes to the smaller
      {"gzip;q=0, br", Coding::br, Coding::identity},      // q=0 refuses
      {"br;q=0.000, gzip", Coding::gzip, Coding::gzip},
      {"gzip;q=0", Coding::identity, Coding::identity},
      {"gzip ; q=0.3 , identity;q=0.5", Coding::identity, Coding::identity},  // identity ranks
      {"identity;q=0.2, gzip;q=0.2", Coding::gzip, Coding::gzip},
      {"identity", Coding::identity, Coding::identity},
      {"*", Coding::br, Coding::gzip},
      {"*;q=0.5, gzip;q=0.6", Coding::gzip, Coding::gzip},
      {"*;q=0, gzip", Coding::gzip, Coding::gzip},
      {"*;q=0", Coding::identity, Coding::identity},  // nothing taken: still an answer
      {"deflate, zstd", Coding::identity, Coding::identity},
      {"gzip;q=2", Coding::identity, Coding::identity},  // malformed q: not named
      {"gzip;q=abc, br;q=0.1", Coding::br, Coding::identity},
      {"gzip;q=0.1234", Coding::identity, Coding::identity},  // at most three decimals
      {",, gzip ,", Coding::gzip, Coding::gzip},
  };
  for (const auto& c : cases) {
    std::string shown(c.header.value_or("(none)"));
    EXPECT_EQ(http::negotiate(c.header), c.chosen) << shown;
    EXPECT_EQ(http::negotiate(c.header, false), c.without_br) << shown;
  }
}

TEST(Negotiate, ReadsEveryAcceptEncodingField) {
  http::Request request;
  // With no accept-encoding field the result is nullopt, not an empty string.
  EXPECT_EQ(http::accept_encoding(request), std::nullopt);
  request.headers = {
      {"accept-encoding", "gzip;q=0.1"}, {"accept", "*/*"}, {"accept-encoding", "br"}};
  // Repeated fields are joined with ", " in the order they arrived, and other headers are left
  // out.
  EXPECT_EQ(http::accept_encoding(request), "gzip;q=0.1, br");
  EXPECT_EQ(http::negotiate(http::accept_encoding(request)), Coding::br);
}

TEST(Encodings, BothCodingsDecodeToThePlainBytesAndSmallOnesStayPlain) {
  auto plain = std::make_shared<const std::string>(list_json(300));
  // 300 entries put the body well above kMinCompressed, so both compressed forms are made.
  auto made = http::Encodings::make(plain);
  ASSERT_TRUE(made->gzip && made->br);
  EXPECT_EQ(gunzip(*made->gzip), *plain);
  EXPECT_EQ(unbrotli(*made->br), *plain);
  // Brotli must beat gzip, and gzip must shrink the body below a quarter of its size; bytes()
  // counts the plain body plus both compressed forms.
  EXPECT_LT(made->br->size(), made->gzip->size());
  EXPECT_LT(made->gzip->size(), plain->size() / 4);
  EXPECT_EQ(made->bytes(), plain->size() + made->gzip->size() + made->br->size());
  // The tag is taken from the plain bytes, so adding one space changes it.
  EXPECT_EQ(made->tag, http::tag_of(*plain));
  EXPECT_NE(made->tag, http::tag_of(*plain + " "));

  auto small = http::Encodings::make(
      std::make_shared<const std::string>(std::string(http::kMinCompressed - 1, 'a')));
  EXPECT_FALSE(small->gzip || small->br);
  // Bytes that do not shrink are not kept compressed.
  auto random = http::Encodings::make(std::make_shared<const std::string>(random_bytes(4096)));
  EXPECT_FALSE(random->gzip || random->br);
  EXPECT_EQ(random->bytes(), 4096u);
}

TEST(NoneMatch, ComparesWeaklyAndAcrossCodings) {
  const std::string tag = http::tag_of("body");
  // A hit is the quoted tag, with or without the weak W/ prefix or a -gzip or -br suffix, anywhere
  // in a list, or *; unquoted tags, other suffixes, partial tags and empty values miss.
  for (const std::string& header :
       std::vector<std::string>{"\"" + tag + "\"", "W/\"" + tag + "\"", "\"" + tag + "-gzip\"",
                                "\"" + tag + "-br\"", "\"x\", \"" + tag + "-br\"", "*"}) {
    EXPECT_TRUE(http::none_match_hits(header, tag)) << header;
  }
  for (const std::string& header :
       std::vector<std::string>{"\"" + tag + "x\"", tag, "\"" + tag + "-deflate\"",
                                "\"" + tag.substr(1) + "\"", "\"\"", ""}) {
    EXPECT_FALSE(http::none_match_hits(header, tag)) << header;
  }
}

http::Request get(std::vector<std::pair<std::string, std::string>> headers) {
  http::Request r;
  r.method = "GET";
  r.headers = std::move(headers);
  return r;
}

TEST(EncodeAnswer, CompressesTagsAndAnswers304ForEitherRepresentation) {
  const std::string plain = list_json(300);
  // Runs once with a body built per response and once with a shared body whose Encodings were made
  // in advance; both must give the same answer.
  for (bool remembered : {false, true}) {
    SCOPED_TRACE(remembered ? "remembered" : "built");
    auto answer = [&] {
      http::Response r = http::Response::json(200, plain);
      if (remembered) {
        r.shared_body = std::make_shared<const std::string>(plain);
        r.body.clear();
        r.encodings = http::Encodings::make(r.shared_body);
      }
      r.set_header("Cache-Control", "no-store");
      return r;
    };

    http::Response identity = answer();
    // Without Accept-Encoding the body stays plain, yet Vary is still set, because the choice of
    // body depended on that header.
    http::encode_answer(get({}), identity);
    EXPECT_EQ(identity.content(), plain);
    EXPECT_FALSE(identity.header("content-encoding"));
    EXPECT_EQ(identity.header("vary"), "Accept-Encoding");
    const std::string tag(identity.header("etag").value_or(""));
    EXPECT_EQ(tag, "\"" + http::tag_of(plain) + "\"");

    http::Response gzip = answer();
    http::encode_answer(get({{"accept-encoding", "gzip"}}), gzip);
    EXPECT_EQ(gzip.header("content-encoding"), "gzip");
    EXPECT_EQ(gunzip(gzip.content()), plain);
    const std::string gzip_tag(gzip.header("etag").value_or(""));
    // Each compressed form has its own tag: the plain tag with -gzip or -br added inside the
    // quotes.
    EXPECT_EQ(gzip_tag, "\"" + http::tag_of(plain) + "-gzip\"");

    http::Response br = answer();
    http::encode_answer(get({{"accept-encoding", "gzip, br"}}), br);
    EXPECT_EQ(br.header("content-encoding"), "br");
    EXPECT_EQ(unbrotli(br.content()), plain);
    EXPECT_EQ(br.header("etag"), "\"" + http::tag_of(plain) + "-br\"");
    EXPECT_FALSE(br.encodings);

    // A client holding the plain form asks again accepting gzip: unchanged, no body, the tag
    // of the representation it would have had now.
    http::Response unchanged = answer();
    // If-None-Match carries the plain tag while gzip is accepted; none_match_hits ignores the
    // coding suffix, so this still counts as a match.
    http::encode_answer(get({{"accept-encoding", "gzip"}, {"if-none-match", tag}}), unchanged);
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_TRUE(unchanged.content().empty());
    EXPECT_EQ(unchanged.header("etag"), gzip_tag);
    EXPECT_EQ(unchanged.header("vary"), "Accept-Encoding");
    EXPECT_EQ(unchanged.header("cache-control"), "no-store");
    EXPECT_FALSE(unchanged.header("content-encoding"));

    http::Response changed = answer();
    // An old body's tag misses, so the full 200 answer comes back, and it stays plain because no
    // coding is accepted.
    http::encode_answer(get({{"if-none-match", "\"" + http::tag_of("old") + "-gzip\""}}), changed);
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.content(), plain);
  }
}

TEST(EncodeAnswer, LeavesSmallAnswersAndTagsOnlySuccessfulReads) {
  http::Response small = http::Response::json(200, R"({"data":[]})");
  // A body this small stays plain even when both codings are accepted, but it still gets Vary and
  // an ETag.
  http::encode_answer(get({{"accept-encoding", "gzip, br"}}), small);
  EXPECT_EQ(small.content(), R"({"data":[]})");
  EXPECT_FALSE(small.header("content-encoding"));
  EXPECT_EQ(small.header("vary"), "Accept-Encoding");
  EXPECT_TRUE(small.header("etag"));

  const std::string plain = list_json(100);
  http::Request post = get({{"accept-encoding", "gzip"}, {"if-none-match", "*"}});
  post.method = "POST";
  http::Response created = http::Response::json(201, plain);
  // A 201 to a POST is compressed but gets no ETag, so If-None-Match: * cannot turn it into a 304.
  http::encode_answer(post, created);
  EXPECT_EQ(created.status, 201);
  EXPECT_EQ(created.header("content-encoding"), "gzip");
  EXPECT_EQ(gunzip(created.content()), plain);
  EXPECT_FALSE(created.header("etag"));

  http::Response failed = http::Response::json(422, plain);
  // An error status gets no tag either, and * does not hold back its body.
  http::encode_answer(get({{"if-none-match", "*"}}), failed);
  EXPECT_EQ(failed.status, 422);
  EXPECT_EQ(failed.content(), plain);
  EXPECT_FALSE(failed.header("etag"));
}

}  // namespace
}  // namespace bilvaro
