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

// The Exec value as a launcher that takes the line's first word literally
// (xdg-open without a desktop environment) must still find the program: plain
// paths stand bare; anything a launcher could read another way is quoted.
TEST(LauncherEntryTest, ExecValueIsBareOnlyForPlainPaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/bilvaro-desktop", "/usr/bin/bilvaro-desktop %u"},
      {"/home/kim/.local/share/com.bilvaro.desktop/bilvaro-desktop",
       "/home/kim/.local/share/com.bilvaro.desktop/bilvaro-desktop %u"},
      {"/opt/BilVaro_0.1+git,2@x/bin/bilvaro-desktop",
       "/opt/BilVaro_0.1+git,2@x/bin/bilvaro-desktop %u"},
      {"/home/a b/bin/x", R"("/home/a b/bin/x" %u)"},
      {"/home/a\tb/x", "\"/home/a\tb/x\" %u"},
      {"/opt/100%/x", R"("/opt/100%%/x" %u)"},
      {"/opt/a\\b/x", R"("/opt/a\\\\b/x" %u)"},
      {"/opt/'q'/x", R"("/opt/'q'/x" %u)"},
      {"/opt/~x/x", R"("/opt/~x/x" %u)"},
      {"/opt/a;b/x", R"("/opt/a;b/x" %u)"},
      {"/opt/a*b/x", R"("/opt/a*b/x" %u)"},
      {"/opt/[ab]/x", R"("/opt/[ab]/x" %u)"},
      {"/home/김/bin/x", "\"/home/김/bin/x\" %u"},
      {"relative/x", R"("relative/x" %u)"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(ExecValue(path), expected) << path;
}

TEST(LauncherEntryTest, ChoosesTheExecutableThenTheAliasThenQuotes) {
  struct Case {
    const char* executable;
    const char* alias;
    const char* path;
    bool needs_alias;
    bool quoted;
  };
  const Case cases[] = {
      {"/usr/bin/bilvaro-desktop", "/home/kim/.local/share/a", "/usr/bin/bilvaro-desktop", false,
       false},
      {"/home/kim/내 프로그램/bilvaro-desktop", "/home/kim/.local/share/a",
       "/home/kim/.local/share/a", true, false},
      {"/opt/x y/bilvaro-desktop", "/home/kim lee/.local/share/a", "/opt/x y/bilvaro-desktop",
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    const LauncherCommand command = ChooseLauncherCommand(c.executable, c.alias);
    EXPECT_EQ(command.path, c.path);
    EXPECT_EQ(command.needs_alias, c.needs_alias);
    EXPECT_EQ(command.quoted, c.quoted);
  }
}

TEST(LauncherEntryTest, DeclaresTheSchemeHandler) {
  const std::string entry = LauncherEntry("/usr/bin/bilvaro-desktop");
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(entry.find("\nExec=/usr/bin/bilvaro-desktop %u\n"), std::string::npos);
  EXPECT_NE(entry.find("\nMimeType=x-scheme-handler/bilvaro;\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=com.bilvaro.desktop\n"), std::string::npos);
}

}  // namespace
}  // namespace bilvaro
