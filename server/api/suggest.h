// Category suggestions for unsorted expenses. The household's own history comes first:
// categories its sorted expenses of the same or a similar name went to, by how often. Then
// everyday knowledge: keywords of common shops and items that point to a default category
// (a cafe name suggests the cafe category), used only while the household still has a
// category of that default name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/text.h"

namespace bilvaro::api {

using bilvaro::fold_text;

struct HistoryRow {
  std::string name_folded;
  std::string category_id;
  std::int64_t count = 0;
};

struct CategoryRef {
  std::string id;
  std::string name;
};

// Up to `limit` ids of `expense_categories`, best first, for an expense named `name`.
std::vector<std::string> suggest_categories(std::string_view name,
                                            const std::vector<HistoryRow>& history,
                                            const std::vector<CategoryRef>& expense_categories,
                                            std::size_t limit = 4);

}  // namespace bilvaro::api
