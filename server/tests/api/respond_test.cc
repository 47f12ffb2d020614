/*
 * Checks the JSON body readers: each returns an empty optional on bad input and adds one message
 * to a shared Problems list, so a single pass reports every fault.
 */
#include "api/respond.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace bilvaro {
namespace {

namespace json = boost::json;

TEST(BodyReaders, CollectEveryProblem) {
  auto body =
      json::parse(R"({"name":"  ","ids":["x"],"on":1,"kind":"gift","id":"ABC"})").as_object();
  api::Problems p;
  api::refuse_unknown(body, {"name", "ids", "on", "kind"}, p);
  EXPECT_FALSE(api::read_text(body["name"], "name", {}, p).has_value());
  EXPECT_FALSE(api::read_ids(body["ids"], "ids", 10, p).has_value());
  EXPECT_FALSE(api::read_bool(body["on"], "on", p).has_value());
  EXPECT_FALSE(api::read_choice(body["kind"], "kind", {"expense", "income"}, p).has_value());
  // refuse_unknown runs first, so the stray id leads the list, and the other messages follow the
  // order in which the readers are called.
  EXPECT_EQ(p.list, (std::vector<std::string>{"unknown field id", "name must not be empty",
                                              "ids must hold ids only", "on must be true or false",
                                              "kind must be one of expense, income"}));
  api::Problems none;
  // Bounds {1, 3} count characters after trimming: three Korean characters pass although they take
  // nine UTF-8 bytes, and four characters fail.
  auto text = api::read_text(json::value(" 가나다 "), "name", {1, 3}, none);
  EXPECT_EQ(text, "가나다");
  EXPECT_FALSE(api::read_text(json::value("가나다라"), "name", {1, 3}, none).has_value());
  EXPECT_FALSE(api::read_text(json::value("a\x01"), "name", {}, none).has_value());
  EXPECT_FALSE(api::parse_object("[1]").ok());
  EXPECT_FALSE(api::parse_object("{").ok());
  EXPECT_TRUE(api::parse_object("").ok());
}

}  // namespace
}  // namespace bilvaro
