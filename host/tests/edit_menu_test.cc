/*
 * Tests the edit menu: which items appear for each mix of editable field and selection, their
 * order, the language of their labels, and that the page-language script names the host's channel.
 */
#include "host/core/edit_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bilvaro {
namespace {

// Reduces the menu to its labels so that whole menus compare as vectors of strings.
std::vector<std::string> Labels(bool editable, bool selection, std::string_view language) {
  std::vector<std::string> labels;
  for (const EditMenuItem& item : EditMenu(editable, selection, language)) {
    labels.emplace_back(item.label);
  }
  return labels;
}

TEST(EditMenuTest, OffersWhatAppliesWhereThePersonClicked) {
  using Items = std::vector<std::string>;
  // Together the four calls cover every combination: Select All is always there, Copy needs a
  // selection, Paste an editable field, and Cut both, in the order Cut, Copy, Paste, Select All.
  EXPECT_EQ(Labels(false, false, "ko"), Items({"모두 선택"}));
  EXPECT_EQ(Labels(false, true, "ko"), Items({"복사", "모두 선택"}));
  EXPECT_EQ(Labels(true, false, "ko"), Items({"붙여넣기", "모두 선택"}));
  EXPECT_EQ(Labels(true, true, "ko"), Items({"잘라내기", "복사", "붙여넣기", "모두 선택"}));
  EXPECT_EQ(EditMenu(true, true, "ko").front().action, EditAction::kCut);
  EXPECT_EQ(EditMenu(true, true, "ko").back().action, EditAction::kSelectAll);
}

// English for "en" in any region; the app's own Korean for everything else,
// an unset language included.
TEST(EditMenuTest, FollowsThePagesLanguage) {
  const std::pair<const char*, const char*> cases[] = {
      {"en", "Select All"}, {"en-US", "Select All"}, {"EN-gb", "Select All"},
      {"ko", "모두 선택"},  {"ko-KR", "모두 선택"},  {"", "모두 선택"},
      {"eno", "모두 선택"}, {"e", "모두 선택"},      {"fr", "모두 선택"},
  };
  for (const auto& [language, select_all] : cases) {
    EXPECT_EQ(Labels(false, false, language), std::vector<std::string>({select_all})) << language;
  }
}

TEST(EditMenuTest, LanguageScriptPostsOnTheHostsChannel) {
  const std::string script(PageLanguageScript());
  // Only checks that the script text contains "messageHandlers." followed by the channel name, not
  // how the script behaves.
  EXPECT_NE(script.find("messageHandlers." + std::string(kPageLanguageChannel)), std::string::npos);
}

}  // namespace
}  // namespace bilvaro
