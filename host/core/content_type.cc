/*
 * Picks the content type of an embedded file from its bytes, with its name as the fallback.
 * ContentTypeFor sends every file not named .svg through SniffContentType. That function tests
 * fixed signatures at the start of the content in a set order, hands ZIP archives to SniffZip to
 * tell office documents apart, and ends with an XML declaration and the HTML heuristic. When
 * nothing matches, ContentTypeForExtension looks the extension up in a table.
 */
#include "host/core/content_type.h"

#include <array>
#include <cctype>
#include <cstdint>

namespace bilvaro {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Reads a little-endian 16-bit value; the caller must make sure at + 1 lies inside s.
uint16_t ReadLe16(std::string_view s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) |
                               static_cast<unsigned char>(s[at + 1]) << 8);
}

// An Office Open XML document is a ZIP archive whose member names reveal the
// kind: "word/…", "xl/…" or "ppt/…". Walks the local file headers near the
// start of the archive, where these members sit in files written by office
// programs and spreadsheet libraries alike.
std::string SniffZip(std::string_view content) {
  constexpr std::string_view kLocalHeader("PK\x03\x04", 4);
  constexpr size_t kScanLimit = 64 * 1024;
  const std::string_view head = content.substr(0, kScanLimit);
  // Each local header is 30 bytes, with the name's length at offset 26 and the name right after
  // it, so a header at 0 with a 19-byte name needs 49 bytes in the window. The first member name
  // that decides wins. A name that runs past the 64 KiB window ends the scan, and an archive still
  // undecided stays application/zip.
  for (size_t at = head.find(kLocalHeader); at != std::string_view::npos && at + 30 <= head.size();
       at = head.find(kLocalHeader, at + 4)) {
    const size_t name_length = ReadLe16(head, at + 26);
    if (at + 30 + name_length > head.size()) break;
    const std::string_view name = head.substr(at + 30, name_length);
    if (StartsWith(name, "word/")) {
      return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    } else if (StartsWith(name, "xl/")) {
      return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    } else if (StartsWith(name, "ppt/")) {
      return "application/vnd.openxmlformats-officedocument.presentationml.presentation";
    }
  }
  return "application/zip";
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// HTML text: after leading white space, one of the usual opening tags followed
// by a space or ">" (the rule browsers use to sniff unlabeled HTML).
bool LooksLikeHtml(std::string_view content) {
  size_t start = 0;
  while (start < content.size() && std::isspace(static_cast<unsigned char>(content[start])) != 0) {
    ++start;
  }
  const std::string_view text = content.substr(start);
  static constexpr std::array<std::string_view, 17> kTags = {"<!DOCTYPE HTML",
                                                             "<HTML",
                                                             "<HEAD",
                                                             "<SCRIPT",
                                                             "<IFRAME",
                                                             "<H1",
                                                             "<DIV",
                                                             "<FONT",
                                                             "<TABLE",
                                                             "<A",
                                                             "<STYLE",
                                                             "<TITLE",
                                                             "<B",
                                                             "<BODY",
                                                             "<BR",
                                                             "<P",
                                                             "<!--"};
  for (std::string_view tag : kTags) {
    // The size test leaves a character after the tag to inspect. Requiring a space or '>' there
    // keeps "<A" from matching "<ABBR". For example, "  <!doctype html>" matches once the white
    // space is skipped, while "<!--x" does not.
    if (text.size() > tag.size() && EqualsIgnoreCase(text.substr(0, tag.size()), tag)) {
      const char next = text[tag.size()];
      if (next == ' ' || next == '>') return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> SniffContentType(std::string_view c) {
  using namespace std::string_view_literals;
  // The tests run in this order and the first match wins; empty content matches none of them and
  // gives nullopt.
  if (StartsWith(c, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (StartsWith(c, "\xff\xd8\xff"sv)) return "image/jpeg";
  if (StartsWith(c, "GIF87a"sv) || StartsWith(c, "GIF89a"sv)) return "image/gif";
  if (c.size() >= 12 && StartsWith(c, "RIFF"sv) && c.substr(8, 4) == "WEBP"sv) {
    return "image/webp";
  }
  // The length guards keep the fixed-offset substr comparisons inside the content; both this test
  // and the WEBP test read through byte 11.
  if (c.size() >= 12 && c.substr(4, 8) == "ftypavif"sv) return "image/avif";
  if (StartsWith(c, "\x00\x00\x01\x00"sv)) return "image/vnd.microsoft.icon";
  if (StartsWith(c, "\x00\x00\x02\x00"sv)) return "image/x-icon";
  if (StartsWith(c, "II*\x00"sv) || StartsWith(c, "MM\x00*"sv)) return "image/tiff";
  if (StartsWith(c, "BM"sv) && c.size() >= 14) return "image/bmp";
  if (StartsWith(c, "wOFF"sv)) return "font/woff";
  if (StartsWith(c, "wOF2"sv)) return "font/woff2";
  if (StartsWith(c, "\x00\x01\x00\x00\x00"sv)) return "font/ttf";
  if (StartsWith(c, "OTTO"sv)) return "font/otf";
  if (StartsWith(c, "PK\x03\x04"sv)) return SniffZip(c);
  if (StartsWith(c, "\x1f\x8b"sv)) return "application/gzip";
  if (StartsWith(c, "%PDF"sv)) return "application/pdf";
  // The literal is split because a hex escape runs on through the hex digits that follow it, so
  // writing the NUL and "a" together would form one larger escape.
  if (StartsWith(c,
                 "\x00"
                 "asm"sv))
    return "application/wasm";
  if (StartsWith(c, "<?xml "sv)) return "text/xml";
  if (LooksLikeHtml(c)) return "text/html";
  return std::nullopt;
}

std::string ContentTypeForExtension(std::string_view key) {
  const size_t slash = key.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // Example: "/assets/app.min.js" gives the name "app.min.js" and the extension "js", hence
  // text/javascript; "/a.b/README" has no dot after its last slash and gives text/html.
  if (dot == std::string_view::npos) return "text/html";
  const std::string_view ext = name.substr(dot + 1);
  struct Rule {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr std::array<Rule, 16> kRules = {{
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"bin", "application/octet-stream"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  }};
  for (const Rule& rule : kRules) {
    // The match is case-sensitive: "LOGO.CSS", and "file." with its empty extension, find no rule
    // and get text/html.
    if (rule.extension == ext) return std::string(rule.type);
  }
  return "text/html";
}

std::string ContentTypeFor(std::string_view key, std::string_view content) {
  // Sniffing outranks the extension, so a .js file whose bytes start with "<html " is answered as
  // text/html; the .svg test is case-sensitive.
  if (!EndsWith(key, ".svg")) {
    std::optional<std::string> sniffed = SniffContentType(content);
    if (sniffed && *sniffed != "text/plain") return *sniffed;
  }
  return ContentTypeForExtension(key);
}

}  // namespace bilvaro
