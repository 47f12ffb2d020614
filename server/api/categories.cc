// /categories: list, create, rename and budget, merge, delete, order.
#include "api/data_api.h"
#include "api/respond.h"
#include "util/crypto.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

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

Error duplicate_name() { return {409, "DUPLICATE_NAME", "A category of this name already exists"}; }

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
  auto rows = call.db.query(
      "SELECT id, name, icon, kind, budget FROM categories WHERE household_id = ? ORDER BY "
      "CASE kind WHEN 'expense' THEN 0 WHEN 'income' THEN 1 ELSE 2 END, position, created_at, id",
      {call.household->id});
  if (!rows) return rows.error();
  json::array list;
  auto hc = call.currency();
  std::string kind;
  int order = 0;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    if (rows->text(r, 3) != kind) {
      kind = rows->text(r, 3);
      order = 0;
    }
    list.push_back(
        json::object{{"id", rows->text(r, 0)},
                     {"name", rows->text(r, 1)},
                     {"icon", rows->text(r, 2)},
                     {"kind", kind},
                     {"budget", rows->is_null(r, 4) ? json::value(nullptr)
                                                    : fx::amount_json(rows->integer(r, 4), hc)},
                     {"order", order++}});
  }
  return list;
}

Response answer_category(Call& call, const std::string& id) {
  auto list = categories_json(call);
  if (!list) return fail(list.error());
  for (auto& c : *list) {
    if (c.as_object()["id"].as_string() == id) return ok(c);
  }
  return fail(not_found("No such category"));
}

bool exists(Call& call, const std::string& id) {
  auto r = call.db.query("SELECT 1 FROM categories WHERE household_id = ? AND id = ?",
                         {call.household->id, id});
  return r && !r->empty();
}

bool name_taken(store::Connection& c, const std::string& hid, const std::string& name,
                const std::string& except_id) {
  auto r = c.query("SELECT 1 FROM categories WHERE household_id = ? AND name = ? AND id <> ?",
                   {hid, name, except_id});
  return r && !r->empty();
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
    name = read_text(*v, "name", {1, 30}, problems);
  } else {
    problems.add("name is required");
  }
  std::string kind = "expense";
  if (auto* v = body->if_contains("kind")) {
    if (auto k = read_choice(*v, "kind", {"expense", "income", "saving"}, problems)) kind = *k;
  }
  std::string icon = kind == "income" ? "down" : kind == "saving" ? "bag2" : "tag";
  if (auto* v = body->if_contains("icon")) {
    if (auto i = read_icon(*v, problems)) icon = *i;
  }
  if (!problems.empty()) return invalid(problems);
  const std::string& hid = call.household->id;
  std::string id = random_uuid();
  Status s = call.db.transaction([&](store::Connection& c) -> Status {
    if (name_taken(c, hid, *name, id)) return duplicate_name();
    auto next = c.query(
        "SELECT COALESCE(MAX(position), -1) + 1 FROM categories WHERE household_id = ? AND kind = "
        "?",
        {hid, kind});
    if (!next) return next.error();
    auto r = c.query(
        "INSERT INTO categories (id, household_id, name, kind, icon, position, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {id, hid, *name, kind, icon, next->text(0, 0), std::to_string(call.micros())});
    if (!r)
      return r.error().code == "constraint_violation" ? Status(duplicate_name())
                                                      : Status(r.error());
    // Names decide the suggestions shown with unsorted entries; merges and deletes move entries.
    auto bumped = c.query(kBumpDataVersion, {hid});
    return bumped ? Status() : Status(bumped.error());
  });
  if (!s) return fail(s.error());
  return answer_category(call, id);
}

Response patch_category(Call& call, const std::string& id) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"name", "budget", "icon"}, problems);
  std::optional<std::string> name, icon;
  if (auto* v = body->if_contains("name")) name = read_text(*v, "name", {1, 30}, problems);
  if (auto* v = body->if_contains("icon")) icon = read_icon(*v, problems);
  std::optional<std::optional<std::int64_t>> budget;
  if (auto* v = body->if_contains("budget")) {
    // A budget of 0 is no budget, as null is.
    bool zero = (v->is_int64() && v->get_int64() == 0) || (v->is_double() && v->get_double() == 0);
    if (v->is_null() || zero) {
      budget = std::optional<std::int64_t>();
    } else {
      auto parsed = fx::parse_amount(*v, call.currency());
      if (!parsed.error.empty()) {
        problems.add("budget " + parsed.error);
      } else {
        budget = std::optional<std::int64_t>(parsed.minor);
      }
    }
  }
  if (!problems.empty()) return invalid(problems);
  const std::string& hid = call.household->id;
  if (!exists(call, id)) return fail(not_found("No such category"));
  Status s = call.db.transaction([&](store::Connection& c) -> Status {
    if (name) {
      if (name_taken(c, hid, *name, id)) return duplicate_name();
      auto r = c.query("UPDATE categories SET name = ? WHERE household_id = ? AND id = ?",
                       {*name, hid, id});
      if (!r)
        return r.error().code == "constraint_violation" ? Status(duplicate_name())
                                                        : Status(r.error());
    }
    if (icon) {
      auto r = c.query("UPDATE categories SET icon = ? WHERE household_id = ? AND id = ?",
                       {*icon, hid, id});
      if (!r) return r.error();
    }
    if (budget) {
      store::Value v = *budget ? store::Value(std::to_string(**budget)) : store::Value();
      auto r = c.query(
          "UPDATE categories SET budget = ?, budget_input = ?, budget_currency = ? "
          "WHERE household_id = ? AND id = ?",
          {v, v, v ? store::Value(call.household->currency) : store::Value(), hid, id});
      if (!r) return r.error();
    }
    // Names decide the suggestions shown with unsorted entries; merges and deletes move entries.
    auto bumped = c.query(kBumpDataVersion, {hid});
    return bumped ? Status() : Status(bumped.error());
  });
  if (!s) return fail(s.error());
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
  if (into && *into == id) problems.add("intoId must name another category");
  if (!problems.empty()) return invalid(problems);
  if (!exists(call, id) || !exists(call, *into)) return fail(not_found("No such category"));
  const std::string& hid = call.household->id;
  Status s = call.db.transaction([&](store::Connection& c) -> Status {
    const char* statements[] = {
        "UPDATE entries SET category_id = ? WHERE household_id = ? AND category_id = ?",
        "UPDATE fixed_costs SET category_id = ? WHERE household_id = ? AND category_id = ?",
    };
    for (const char* sql : statements) {
      auto r = c.query(sql, {*into, hid, id});
      if (!r) return r.error();
    }
    auto d = c.query("DELETE FROM categories WHERE household_id = ? AND id = ?", {hid, id});
    if (!d) return d.error();
    // Names decide the suggestions shown with unsorted entries; merges and deletes move entries.
    auto bumped = c.query(kBumpDataVersion, {hid});
    return bumped ? Status() : Status(bumped.error());
  });
  return s ? ok(nullptr) : fail(s.error());
}

Response delete_category(Call& call, const std::string& id) {
  if (!exists(call, id)) return fail(not_found("No such category"));
  const std::string& hid = call.household->id;
  Status s = call.db.transaction([&](store::Connection& c) -> Status {
    const char* statements[] = {
        "UPDATE entries SET category_id = NULL WHERE household_id = ? AND category_id = ?",
        "UPDATE fixed_costs SET category_id = NULL WHERE household_id = ? AND category_id = ?",
        "DELETE FROM categories WHERE household_id = ? AND id = ?",
    };
    for (const char* sql : statements) {
      auto r = c.query(sql, {hid, id});
      if (!r) return r.error();
    }
    // Names decide the suggestions shown with unsorted entries; merges and deletes move entries.
    auto bumped = c.query(kBumpDataVersion, {hid});
    return bumped ? Status() : Status(bumped.error());
  });
  return s ? ok(nullptr) : fail(s.error());
}

Response order_categories(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"ids"}, problems);
  std::optional<std::vector<std::string>> ids;
  if (auto* v = body->if_contains("ids")) {
    ids = read_ids(*v, "ids", 500, problems);
  } else {
    problems.add("ids is required");
  }
  if (!problems.empty()) return invalid(problems);
  const std::string& hid = call.household->id;
  Status s = call.db.transaction([&](store::Connection& c) -> Status {
    for (std::size_t i = 0; i < ids->size(); ++i) {
      auto r = c.query("UPDATE categories SET position = ? WHERE household_id = ? AND id = ?",
                       {std::to_string(i), hid, (*ids)[i]});
      if (!r) return r.error();
      if (r->affected != 1) return not_found("No such category");
    }
    return {};
  });
  if (!s) return fail(s.error());
  return list_categories(call);
}

}  // namespace bilvaro::api
