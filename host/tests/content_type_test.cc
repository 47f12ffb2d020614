#include "host/core/content_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/site_table.h"

namespace bilvaro {
namespace {

// One file of every kind the real export has, as the site service types them.
TEST(ContentTypeTest, EveryKindOfExportFile) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "text/html"},
      {"/app.html", "text/html"},
      {"/__next.!KGFwcCk.txt", "text/plain"},
      {"/robots.txt", "text/plain"},
      {"/_next/static/chunks/main-abc123.js", "text/javascript"},
      {"/_next/static/css/site.css", "text/css"},
      {"/icon.png", "image/png"},
      {"/favicon.ico", "image/vnd.microsoft.icon"},
      {"/icon.svg", "image/svg+xml"},
      {"/fonts/geist-500.woff2", "font/woff2"},
      {"/sitemap.xml", "text/xml"},
      {"/templates/budget-sheet.xlsx",
       "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      // No rule names the manifest; it falls to the extension default.
      {"/manifest.webmanifest", "text/html"},
  };
  for (const auto& [key, type] : cases) {
    SCOPED_TRACE(key);
    const std::optional<std::string> body = EmbeddedSite().Read(key);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(ContentTypeFor(key, *body), type);
  }
}

TEST(ContentTypeTest, SignatureBeforeExtension) {
  using namespace std::string_literals;
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      // The signature wins over the extension...
      {"/page.txt", "<!DOCTYPE html><html>", "text/html"},
      {"/picture.js", "\x89PNG\r\n\x1a\nrest"s, "image/png"},
      {"/font.bin", "wOFFxxxx", "font/woff"},
      {"/data.json", "  <p>hello</p>", "text/html"},
      // ...except for SVG, which always goes by its name.
      {"/drawing.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
      // No signature: the extension decides.
      {"/data.json", "{\"a\":1}", "application/json"},
      {"/data.jsonld", "{}", "application/ld+json"},
      {"/module.mjs", "export {}", "text/javascript"},
      {"/sheet.csv", "a,b", "text/csv"},
      {"/clip.mp4", "....", "video/mp4"},
      {"/blob.bin", "....", "application/octet-stream"},
      {"/doc.rtf", "{\\rtf1", "application/rtf"},
      {"/style.less", "a{}", "text/css"},
      {"/LICENSE", "MIT", "text/html"},
      {"/dir.v2/name", "plain words", "text/html"},
      {"/trailing.", "plain words", "text/html"},
      {"/empty.txt", "", "text/plain"},
      // An almost-tag is not HTML.
      {"/notes.txt", "<pre>text", "text/plain"},
      {"/archive.zip", "PK\x03\x04\x14\x00\x00\x00\x08\x00"s + std::string(20, '\0'),
       "application/zip"},
  };
  for (const auto& [key, content, type] : cases) {
    SCOPED_TRACE(key + " / " + content);
    EXPECT_EQ(ContentTypeFor(key, content), type);
  }
}

}  // namespace
}  // namespace bilvaro
