/*
 * Tests turning a suggested download name into a bare file name, and choosing a path in a folder
 * that no existing file holds, with existence answered by a lambda over a set.
 */
#include "host/core/download_path.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace bilvaro {
namespace {

TEST(DownloadPathTest, KeepsOnlyAPlainFileName) {
  // Directory parts, control characters and the leading dot of ".bashrc" are dropped; a name that
  // ends up empty, as with ".." or "", becomes "download".
  const std::pair<const char*, const char*> cases[] = {
      {"bilvaro-2026-03.csv", "bilvaro-2026-03.csv"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"a\\b\\c.csv", "c.csv"},
      {"tab\there\n.csv", "tabhere.csv"},
      {"..", "download"},
      {"", "download"},
      {"가계부 3월.csv", "가계부 3월.csv"},
  };
  for (const auto& [suggested, expected] : cases) {
    SCOPED_TRACE(suggested);
    EXPECT_EQ(DownloadFileName(suggested), expected);
  }
}

TEST(DownloadPathTest, NeverChoosesAnExistingFile) {
  std::set<std::string> taken;
  auto exists = [&](const std::string& path) { return taken.count(path) > 0; };
  EXPECT_EQ(UniqueDownloadPath("/d", "m.csv", exists), "/d/m.csv");
  // With both m.csv and m (1).csv taken the counter reaches 2; it goes before the last extension
  // only, so a.tar.gz becomes a.tar (1).gz.
  taken = {"/d/m.csv", "/d/m (1).csv"};
  EXPECT_EQ(UniqueDownloadPath("/d/", "m.csv", exists), "/d/m (2).csv");
  taken = {"/d/notes"};
  EXPECT_EQ(UniqueDownloadPath("/d", "notes", exists), "/d/notes (1)");
  taken = {"/d/a.tar.gz"};
  EXPECT_EQ(UniqueDownloadPath("/d", "a.tar.gz", exists), "/d/a.tar (1).gz");
}

}  // namespace
}  // namespace bilvaro
