/*
 * Runs Serve against two tables and checks PercentDecode on its own. The first table is the
 * embedded table packed from the fixture site, and each answer's body is compared with that
 * fixture file's bytes on disk. The second is a two-entry table built in the test, which shows the
 * 500 answer that comes when even the index fallback misses. Each Serve result is checked for
 * status and allow_origin, and the second table's answers also for content_type.
 */
#include "host/core/site_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/perfect_hash.h"
#include "host/tools/site_pack.h"

namespace bilvaro {
namespace {

// Joins the fixture root macro and the key directly, which works because every key already starts
// with "/". A file that cannot be opened gives an empty string, so it shows up as a body mismatch.
std::string FixtureFile(const std::string& key) {
  std::ifstream in(std::string(BILVARO_FIXTURE_SITE) + key, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct AddressCase {
  const char* address;
  const char* served_key;
};

// The address rules over the fixture site (tests/fixture-site), which is packed
// by the same packer as the real export.
TEST(SiteServiceTest, AddressRulesPickTheFile) {
  // Each case pairs an address with the file whose bytes must come back. Leading and trailing
  // slashes, a ".html" suffix and a folder's "/index.html" all resolve, and query and fragment are
  // dropped before lookup. "%21" decodes to the same key as "!". Wrong case, unknown paths, a bad
  // escape and a foreign scheme or host all fall back to "/index.html".
  const std::vector<AddressCase> cases = {
      {"bilvaro-app://localhost/", "/index.html"},
      {"bilvaro-app://localhost", "/index.html"},
      {"bilvaro-app://localhost/index.html", "/index.html"},
      {"bilvaro-app://localhost/app", "/app.html"},
      {"bilvaro-app://localhost/app/", "/app.html"},
      {"bilvaro-app://localhost/app.html", "/app.html"},
      {"bilvaro-app://localhost/guide", "/guide.html"},
      {"bilvaro-app://localhost/guide/choose-app", "/guide/choose-app.html"},
      {"bilvaro-app://localhost/auth/callback?code=x", "/auth/callback.html"},
      {"bilvaro-app://localhost/auth/callback#state", "/auth/callback.html"},
      {"bilvaro-app://localhost/auth/callback?next=/app#x", "/auth/callback.html"},
      {"bilvaro-app://localhost/settings", "/settings/index.html"},
      {"bilvaro-app://localhost/settings/", "/settings/index.html"},
      {"bilvaro-app://localhost/guide/%ED%95%9C%EA%B8%80", "/guide/한글.html"},
      {"bilvaro-app://localhost/with%20space", "/with space.html"},
      {"bilvaro-app://localhost/__next.!KGFwcCk.txt", "/__next.!KGFwcCk.txt"},
      {"bilvaro-app://localhost/app/__next.!KGFwcCk.__PAGE__.txt",
       "/app/__next.!KGFwcCk.__PAGE__.txt"},
      {"bilvaro-app://localhost/app/__next.%21KGFwcCk.__PAGE__.txt",
       "/app/__next.!KGFwcCk.__PAGE__.txt"},
      {"bilvaro-app://localhost/_next/static/css/site.css", "/_next/static/css/site.css"},
      // Static files only under their exact keys: a wrong case falls through.
      {"bilvaro-app://localhost/_next/static/css/SITE.css", "/index.html"},
      {"bilvaro-app://localhost/App", "/index.html"},
      {"bilvaro-app://localhost/no/such/page", "/index.html"},
      {"bilvaro-app://localhost/%zz", "/index.html"},
      // Another origin never names a file of the site.
      {"https://localhost/app", "/index.html"},
      {"bilvaro-app://localhost.evil/app", "/index.html"},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.address);
    // Every case, including the fallbacks, expects 200 and the same allow_origin. The body must
    // equal the fixture file on disk, so Serve hands back the uncompressed bytes.
    const SiteResponse response = Serve(EmbeddedSite(), c.address);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.allow_origin, "bilvaro-app://localhost");
    EXPECT_EQ(response.body, FixtureFile(c.served_key));
  }
}

TEST(SiteServiceTest, PercentDecoding) {
  // The cases show these rules: an escape that is cut short or not hex stays literal, "%2F"
  // becomes a real slash, and decoded bytes that are not valid UTF-8 become U+FFFD. Raw non-ASCII
  // input passes through unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%41b", "Ab"},
      {"%e2%82%AC", "\u20ac"},
      {"100%", "100%"},
      {"%4", "%4"},
      {"%zz%41", "%zzA"},
      {"a%2Fb", "a/b"},
      {"%ff", "\ufffd"},
      {"%e2%82", "\ufffd"},                 // a truncated sequence is one replacement
      {"%C3%28", "\ufffd("},                // the invalid continuation is kept
      {"%ed%a0%80", "\ufffd\ufffd\ufffd"},  // surrogates are not valid UTF-8
      {"\xea\xb0\x80", "\xea\xb0\x80"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(PercentDecode(input), expected) << input;
  }
}

// A table built in the test: one page and no "/index.html", so the last
// fallback misses and the 500 answer shows.
class SiteWithoutIndexTest : public ::testing::Test {
 protected:
  // Lays out one blob: the compressed page at offset 0, then plain text at corrupt_offset. Entries
  // are stored at the slot the perfect hash gives each key, so SiteTable lookups find them.
  void SetUp() override {
    const std::string page = "<!DOCTYPE html><p>only</p>";
    blob_ = *pack::BrotliCompress(page, 5);
    const std::string corrupt = "not brotli at all";
    const size_t corrupt_offset = blob_.size();
    blob_ += corrupt;
    keys_ = {"/only.html", "/broken.html"};
    hash_ = *pack::BuildPerfectHash(keys_);
    files_.resize(2);
    // Fields are key, offset, compressed size and raw size, so the page's compressed length equals
    // corrupt_offset.
    files_[hash_.slot_of_key[0]] = {keys_[0], 0, static_cast<uint32_t>(corrupt_offset),
                                    static_cast<uint32_t>(page.size())};
    // Points "/broken.html" at bytes that are not Brotli and claims a raw size of 100. The test
    // expects the same 500 as a missing file.
    files_[hash_.slot_of_key[1]] = {keys_[1], static_cast<uint32_t>(corrupt_offset),
                                    static_cast<uint32_t>(corrupt.size()), 100};
  }
  // The table holds a pointer into blob_, so it must not outlive this fixture, and blob_ must not
  // change after SetUp.
  SiteTable Table() const {
    return SiteTable(hash_.seed, hash_.displacements, files_,
                     reinterpret_cast<const unsigned char*>(blob_.data()));
  }

  std::string blob_;
  std::vector<std::string> keys_;
  pack::PerfectHash hash_;
  std::vector<SiteFile> files_;
};

TEST_F(SiteWithoutIndexTest, MissingFileAnswers500WithThePath) {
  const SiteTable table = Table();
  // The body names the path without its leading slash, with query dropped, escapes decoded and a
  // trailing slash trimmed. An empty path is reported as "index.html".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"bilvaro-app://localhost/", "asset not found: index.html"},
      {"bilvaro-app://localhost", "asset not found: index.html"},
      {"bilvaro-app://localhost/no/such/", "asset not found: no/such"},
      {"bilvaro-app://localhost/%41b?x=1", "asset not found: Ab"},
      {"bilvaro-app://localhost/broken", "asset not found: broken"},
  };
  for (const auto& [address, body] : cases) {
    SCOPED_TRACE(address);
    const SiteResponse response = Serve(table, address);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.content_type, "text/plain");
    EXPECT_EQ(response.allow_origin, "bilvaro-app://localhost");
    EXPECT_EQ(response.body, body);
  }
  // The one good entry still resolves through the ".html" rule and is labelled text/html.
  const SiteResponse found = Serve(table, "bilvaro-app://localhost/only");
  EXPECT_EQ(found.status, 200);
  EXPECT_EQ(found.content_type, "text/html");
  EXPECT_EQ(found.body, "<!DOCTYPE html><p>only</p>");
}

}  // namespace
}  // namespace bilvaro
