#include "host/core/launcher_entry.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

// Paths come from the file system, so every character that means something to
// the Exec line or the key file must arrive as a plain argument.
TEST(LauncherEntryTest, ExecArgumentQuoting) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/bilvaro-desktop", R"("/usr/bin/bilvaro-desktop")"},
      {"/home/a b/bin/x", R"("/home/a b/bin/x")"},
      {"/opt/100%/x", R"("/opt/100%%/x")"},
      {"/opt/$HOME/x", R"("/opt/\\$HOME/x")"},
      {"/opt/`id`/x", R"("/opt/\\`id\\`/x")"},
      {"/opt/a\"b/x", R"("/opt/a\\"b/x")"},
      {"/opt/a\\b/x", R"("/opt/a\\\\b/x")"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(ExecArgument(path), expected) << path;
}

TEST(LauncherEntryTest, DeclaresTheSchemeHandler) {
  const std::string entry = LauncherEntry("/usr/bin/bilvaro-desktop");
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(entry.find("\nExec=\"/usr/bin/bilvaro-desktop\" %u\n"), std::string::npos);
  EXPECT_NE(entry.find("\nMimeType=x-scheme-handler/bilvaro;\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=com.bilvaro.desktop\n"), std::string::npos);
}

}  // namespace
}  // namespace bilvaro
