/*
 * Tests the build-time packer against the runtime table that serves the embedded site. It covers
 * perfect hashing of keys into slots, collecting an export folder, the embedded fixture's
 * contents, and Brotli round trips.
 */
#include "host/tools/site_pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "host/core/site_table.h"

namespace bilvaro {
namespace {

namespace fs = std::filesystem;

TEST(PerfectHashTest, EveryKeyGetsItsOwnSlotAndOthersMiss) {
  // Sizes run from one key to thousands. The keys are multiples of 7919, so they all differ, and
  // "1.js" is never among them, which makes it a sure miss below.
  for (size_t count : {1u, 2u, 7u, 100u, 441u, 2000u}) {
    SCOPED_TRACE(count);
    std::vector<std::string> keys;
    for (size_t i = 0; i < count; ++i) {
      keys.push_back("/_next/static/chunks/" + std::to_string(i * 7919) + ".js");
    }
    const std::optional<pack::PerfectHash> hash = pack::BuildPerfectHash(keys);
    ASSERT_TRUE(hash.has_value());
    // Slot numbers index a vector of count files below, so count distinct slots mean each slot
    // holds exactly one key.
    std::set<uint32_t> slots(hash->slot_of_key.begin(), hash->slot_of_key.end());
    EXPECT_EQ(slots.size(), count);

    std::vector<SiteFile> files(count);
    for (size_t i = 0; i < count; ++i) files[hash->slot_of_key[i]] = {keys[i], 0, 0, 0};
    // Every offset and size is zero, so a single byte serves as the blob, and the lookups here
    // only compare keys.
    const unsigned char blob = 0;
    const SiteTable table(hash->seed, hash->displacements, files, &blob);
    for (const std::string& key : keys) {
      const SiteFile* found = table.Find(key);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(found->key, key);
    }
    EXPECT_EQ(table.Find("/_next/static/chunks/1.js"), nullptr);
    EXPECT_EQ(table.Find(""), nullptr);
  }
}

// The embedded fixture table went through the real packer at build time: every
// file on disk is found under its key and decompresses to the same bytes.
TEST(SitePackTest, EmbeddedTableHoldsEveryFileOfTheExport) {
  std::vector<pack::InputFile> files;
  ASSERT_TRUE(pack::CollectFiles(BILVARO_FIXTURE_SITE, &files).ok());
  EXPECT_EQ(files.size(), EmbeddedSite().files().size());
  for (const pack::InputFile& file : files) {
    SCOPED_TRACE(file.key);
    std::ifstream in(file.path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(EmbeddedSite().Read(file.key), bytes);
  }
  std::vector<std::string> keys;
  for (const pack::InputFile& file : files) keys.push_back(file.key);
  // Collected keys come back sorted, and names with punctuation, non-ASCII text or spaces keep
  // their exact key.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  for (const char* key : {"/__next.!KGFwcCk.txt", "/guide/한글.html", "/with space.html",
                          "/app/__next.!KGFwcCk.__PAGE__.txt"}) {
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
  }
}

TEST(SitePackTest, MissingOrEmptyExportIsRefusedWithAHint) {
  // The folder is named by process id and cleared first, so parallel runs or a leftover folder do
  // not change the result.
  const fs::path root =
      fs::temp_directory_path() / ("bilvaro-pack-test-" + std::to_string(getpid()));
  fs::remove_all(root);
  std::vector<pack::InputFile> files;
  Status missing = pack::CollectFiles(root / "out", &files);
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("does not exist"), std::string::npos);
  EXPECT_NE(missing.message().find("make build-web"), std::string::npos);

  // A folder that holds only an empty subfolder still counts as empty, so only files make an
  // export.
  fs::create_directories(root / "out" / "empty-folder");
  Status empty = pack::CollectFiles(root / "out", &files);
  EXPECT_FALSE(empty.ok());
  EXPECT_NE(empty.message().find("is empty"), std::string::npos);

  std::ofstream(root / "file") << "x";
  Status not_a_folder = pack::CollectFiles(root / "file", &files);
  EXPECT_FALSE(not_a_folder.ok());
  fs::remove_all(root);
}

TEST(SitePackTest, CompressionRoundTrips) {
  for (const std::string& data :
       {std::string(), std::string("a"), std::string(100000, 'x'), std::string("\0\xff\x01", 3)}) {
    // Quality 11 is Brotli's highest setting; empty input and binary bytes must both survive the
    // round trip.
    const std::optional<std::string> compressed = pack::BrotliCompress(data, 11);
    ASSERT_TRUE(compressed.has_value());
    EXPECT_EQ(BrotliDecompress(*compressed, data.size()), data);
    // A wrong size is a corrupt entry, not a silently short file.
    EXPECT_EQ(BrotliDecompress(*compressed, data.size() + 1), std::nullopt);
  }
  // Input that is not a Brotli stream gives no result rather than partial bytes.
  EXPECT_EQ(BrotliDecompress("garbage", 10), std::nullopt);
}

}  // namespace
}  // namespace bilvaro
