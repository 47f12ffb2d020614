/*
 * Checks the path classifier: route_of maps any request path to an index in the fixed list that
 * route_patterns() returns, and allowed_methods gives the methods for that index. A table of
 * sample paths pins down precedence and edge cases. Then every pattern except the four catch-alls
 * is turned into a concrete path that must map back to its own index.
 */
#include "route_patterns.h"

#include <gtest/gtest.h>

namespace bilvaro {
namespace {

TEST(RoutePatterns, EveryPathFallsUnderOneOfAFixedList) {
  const auto& names = route_patterns();
  // names.at throws if route_of ever returns an index past the list, so such a slip fails the test
  // instead of reading out of bounds.
  auto route = [&](std::string_view path) { return names.at(route_of(path)); };
  struct Case {
    std::string_view path;
    std::string_view pattern;
  };
  for (const auto& c : std::vector<Case>{
           {"/healthz", "/healthz"},
           {"/auth/v1/token", "/auth/v1/token"},
           {"/auth/v1/.well-known/jwks.json", "/auth/v1/.well-known/jwks.json"},
           {"/auth/v1/admin/users", "/auth/v1/*"},
           {"/auth/v1", "/auth/v1/*"},
           {"/api/v2/entries", "/api/v2/entries"},
           // A named segment wins over a variable one in the same place.
           {"/api/v2/entries/restore", "/api/v2/entries/restore"},
           {"/api/v2/entries/0a6f1c52-7d1e-4c55-9d7b-3a1f0e9b2c44", "/api/v2/entries/{id}"},
           {"/api/v2/entries/", "/api/v2/*"},
           {"/api/v2/months/2026-12", "/api/v2/months/{month}"},
           {"/api/v2/categories/x%2Fy/merge", "/api/v2/categories/{id}/merge"},
           {"/api/v2/briefings/b1/feedback/extra", "/api/v2/*"},
           {"/api/v2/briefings/b1/actions/budget%2Fcafe/done",
            "/api/v2/briefings/{id}/actions/{actionId}/done"},
           {"/api/v2/briefings/b1/actions/a/done/extra", "/api/v2/*"},
           {"/api/v2/briefings/b1/actions//done", "/api/v2/*"},
           {"/api/v2/a/b/c/d/e/f/g/h", "/api/v2/*"},
           {"/api/v20/entries", "site"},
           {"/", "site"},
           {"/invite/ABC123", "site"},
           {"-", "other"},
           {"", "other"},
       }) {
    EXPECT_EQ(route(c.path), c.pattern) << c.path;
  }
  // Every route stands under its own pattern and names the methods it serves; the
  // catch-alls (the last four) serve none of their own.
  for (std::size_t i = 0; i + 4 < names.size(); ++i) {
    std::string path = names[i];
    // Each {name} becomes "x1", so "/api/v2/months/{month}" is checked as "/api/v2/months/x1". A
    // variable segment here takes any non-empty text, not only a well-formed value.
    for (auto open = path.find('{'); open != std::string::npos; open = path.find('{'))
      path.replace(open, path.find('}', open) - open + 1, "x1");
    EXPECT_EQ(route_of(path), i) << path;
    std::string_view methods = allowed_methods(i);
    EXPECT_FALSE(methods.empty()) << names[i];
    // GET and HEAD come as a pair: a method list names both or neither.
    EXPECT_EQ(methods.find("GET") != methods.npos, methods.find("HEAD") != methods.npos)
        << names[i];
  }
  // The count of four must match the number of catch-all labels at the end of the list, here and
  // in the loop above.
  for (std::size_t i = names.size() - 4; i < names.size(); ++i)
    EXPECT_EQ(allowed_methods(i), "") << names[i];
}

}  // namespace
}  // namespace bilvaro
