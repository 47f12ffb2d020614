// /categories: list, create, rename and budget, merge, delete, order.
#include "ledger/categories.h"

#include "api/data_api.h"
#include "api/respond.h"
#include "ledger/notify.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;
namespace categories = ledger::categories;

namespace {

// The icons a category may carry, as the interface offers them.
constexpr std::string_view kCategoryIcons[] = {
    "food",     "cafe",     "bag",     "car",     "cart",   "sub",      "heart",    "home",
    "wifi",     "bag2",     "tag",     "health",  "gift",   "book",     "plane",    "phone",
    "q",        "receipt",  "film",    "sparkle", "paw",    "beer",     "wine",     "pizza",
    "bread",    "icecream", "bus",     "train",   "bike",   "fuel",     "parking",  "shirt",
    "baby",     "game",     "music",   "camera",  "ticket", "dumbbell", "pill",     "tooth",
    "scissors", "school",   "laptop",  "tv",      "sofa",   "bulb",     "drop",     "flame",
    "wrench",   "card",     "bank",    "coin",    "chart",  "piggy",    "umbrella", "leaf",
    "cake",     "bed",      "luggage", "box",     "ring"};

// Accepts only a string equal to one of kCategoryIcons and returns a copy of it; a non-string or
// any other name adds the problem and returns nullopt.
std::optional<std::string> read_icon(const json::value& v, Problems& problems) {
  if (v.is_string()) {
    for (auto icon : kCategoryIcons) {
      if (v.get_string() == icon) return std::string(icon);
    }
  }
  problems.add("icon must be one of the category icons");
  return std::nullopt;
}

// Categories by kind (expense, income, saving), then position; `order` is the rank within
// the kind, so gaps left by deletions never show.
Result<json::array> categories_json(Call& call) {
  // The loop below expects the rows grouped by kind; a kind that came back after another kind
  // would restart its order at 0.
  auto categories = categories::list(call.db, call.household->id);
  if (!categories) return categories.error();
  json::array list;
  auto hc = call.currency();
  std::string kind;
  int order = 0;
  for (const auto& c : *categories) {
    // A new kind resets the rank, so expense positions 0, 2 and 5 go out as order 0, 1 and 2.
    if (c.kind != kind) {
      kind = c.kind;
      order = 0;
    }
    // Budgets are written in the household currency; a category without one sends null.
    list.push_back(
        json::object{{"id", c.id},
                     {"name", c.name},
                     {"icon", c.icon},
                     {"kind", kind},
                     {"budget", c.budget ? fx::amount_json(*c.budget, hc) : json::value(nullptr)},
                     {"order", order++}});
  }
  return list;
}

Response answer_category(Call& call, const std::string& id) {
  // The category is taken from the full list, so its order is the same rank the list shows; an id
  // not in the household's list answers 404.
  auto list = categories_json(call);
  if (!list) return fail(list.error());
  for (auto& c : *list) {
    if (c.as_object()["id"].as_string() == id) return ok(c);
  }
  return fail(not_found("No such category"));
}

}  // namespace

Response list_categories(Call& call) {
  auto list = categories_json(call);
  return list ? ok(std::move(*list)) : fail(list.error());
}

Response create_category(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"name", "kind", "icon"}, problems);
  std::optional<std::string> name;
  if (auto* v = body->if_contains("name")) {
    // Names must be 1 to 30 characters, and a missing name is a problem, so *name below is only
    // read once problems is empty.
    name = read_text(*v, "name", {1, 30}, problems);
  } else {
    problems.add("name is required");
  }
  // Kind defaults to expense when the body leaves it out.
  std::string kind = "expense";
  if (auto* v = body->if_contains("kind")) {
    if (auto k = read_choice(*v, "kind", {"expense", "income", "saving"}, problems)) kind = *k;
  }
  // Without an icon in the body, income gets "down", saving gets "bag2" and expense gets "tag".
  std::string icon = kind == "income" ? "down" : kind == "saving" ? "bag2" : "tag";
  if (auto* v = body->if_contains("icon")) {
    if (auto i = read_icon(*v, problems)) icon = *i;
  }
  if (!problems.empty()) return invalid(problems);
  // The owner returns the new id, and the answer is read back through the list so it carries its
  // rank.
  auto id = categories::create(call.db, call.household->id, *name, kind, icon, call.micros());
  if (!id) return fail(id.error());
  return answer_category(call, *id);
}

Response patch_category(Call& call, const std::string& id) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"name", "budget", "icon"}, problems);
  categories::Change change;
  if (auto* v = body->if_contains("name")) change.name = read_text(*v, "name", {1, 30}, problems);
  if (auto* v = body->if_contains("icon")) change.icon = read_icon(*v, problems);
  if (auto* v = body->if_contains("budget")) {
    // Null is no budget; a number (0 too) is a budget, read in the household currency.
    bool zero = (v->is_int64() && v->get_int64() == 0) || (v->is_double() && v->get_double() == 0);
    // Null and zero skip the amount check, so only other values go through parse_amount; a failure
    // is reported with "budget " before its message.
    if (!v->is_null() && !zero) {
      auto parsed = fx::parse_amount(*v, call.currency());
      if (!parsed.error.empty()) problems.add("budget " + parsed.error);
    }
    // The raw JSON value is handed to the owner; the check above only gathers problems.
    change.budget = *v;
  }
  if (!problems.empty()) return invalid(problems);
  if (auto s = categories::update(call.db, call.household->id, id, change); !s) {
    return fail(s.error());
  }
  // Budget notices are recomputed only when the body held a budget; a failure there is logged and
  // the answer still succeeds.
  if (change.budget) after_change(ledger::notify::budgets(call.db, call.household->id, call.now));
  return answer_category(call, id);
}

Response merge_category(Call& call, const std::string& id) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"intoId"}, problems);
  std::optional<std::string> into;
  if (auto* v = body->if_contains("intoId")) {
    into = read_id(*v, "intoId", problems);
  } else {
    problems.add("intoId is required");
  }
  // Merging a category into itself is refused before the owner is called.
  if (into && *into == id) problems.add("intoId must name another category");
  if (!problems.empty()) return invalid(problems);
  // into is set here, because a missing or unreadable intoId left a problem and returned above.
  auto s = categories::merge(call.db, call.household->id, id, *into);
  return s ? ok(nullptr) : fail(s.error());
}

Response delete_category(Call& call, const std::string& id) {
  auto s = categories::remove(call.db, call.household->id, id);
  return s ? ok(nullptr) : fail(s.error());
}

Response order_categories(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"ids"}, problems);
  std::optional<std::vector<std::string>> ids;
  if (auto* v = body->if_contains("ids")) {
    // At most 500 ids are read.
    ids = read_ids(*v, "ids", 500, problems);
  } else {
    problems.add("ids is required");
  }
  if (!problems.empty()) return invalid(problems);
  auto s = categories::order(call.db, call.household->id, *ids);
  if (!s) return fail(s.error());
  // The whole list is answered after the reorder, so the client sees the new ranks.
  return list_categories(call);
}

}  // namespace bilvaro::api
