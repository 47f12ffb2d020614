#include "util/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bilvaro {
namespace {

TEST(PathSegments, SplitFirstThenDecodeEachSegment) {
  using Segments = std::vector<std::string>;
  EXPECT_EQ(path_segments("/api/v2/me"), (Segments{"api", "v2", "me"}));
  // An encoded "/" stays inside its segment: it neither joins nor splits routes.
  EXPECT_EQ(path_segments("/api%2Fv2/me"), (Segments{"api/v2", "me"}));
  EXPECT_EQ(path_segments("/b/a%2Fb/done"), (Segments{"b", "a/b", "done"}));
  EXPECT_EQ(path_segments("/a+b/%25/"), (Segments{"a+b", "%", ""}));
  EXPECT_EQ(path_segments("/"), (Segments{""}));
  EXPECT_FALSE(path_segments("/a/%2").has_value());
  EXPECT_FALSE(path_segments("/%zz/a").has_value());
  // What the HTTP parser lets through and RFC 3986 leaves out is read as it came; dot
  // segments and empty ones stay, so the site can refuse them.
  struct Case {
    std::string path;
    Segments segments;
  };
  for (const auto& c : std::vector<Case>{
           {"", {""}},
           {"//", {"", ""}},
           {"/./a", {".", "a"}},
           {"/.//a/", {".", "", "a", ""}},
           {"/%2e%2E/etc", {"..", "etc"}},
           {"/a\xff/{b}\"q\"", {"a\xff", "{b}\"q\""}},
           {"/%ED%A0%80?/x", {"\xED\xA0\x80?", "x"}},
           {"/a:b/%3F", {"a:b", "?"}},
       }) {
    EXPECT_EQ(path_segments(c.path), c.segments) << c.path;
  }
}

TEST(QueryParam, TheFirstWellFormedValueOfTheName) {
  struct Case {
    std::string query;
    std::string_view name;
    std::optional<std::string> value;
  };
  for (const auto& c : std::vector<Case>{
           {"month=2026-01&month=2026-02", "month", "2026-01"},  // the first one counts
           {"q=%ED%95%9C+%EA%B8%80", "q", "한 글"},
           {"q=a%2Bb%26c%3Dd", "q", "a+b&c=d"},
           {"q=\xff&x=\"{}\"", "q", "\xff"},  // raw bytes as they came
           {"q=\xff&x=\"{}\"", "x", "\"{}\""},
           {"%zz=1&q=2", "q", "2"},  // a name with a malformed escape is passed over
           {"q=%2&q=3", "q", std::nullopt},
           {"q%3D1=2", "q=1", "2"},
           {"&&q&", "q", ""},
           {"a=1", "", std::nullopt},
           {"", "q", std::nullopt},
       }) {
    EXPECT_EQ(query_param(c.query, c.name), c.value) << c.query << " " << c.name;
  }
  EXPECT_EQ(percent_encode("a b/가~"), "a%20b%2F%EA%B0%80~");
}

}  // namespace
}  // namespace bilvaro
