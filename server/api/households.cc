// POST /household, POST /household/join, PATCH /household.
#include <array>

#include "api/data_api.h"
#include "api/recalc.h"
#include "api/respond.h"
#include "util/crypto.h"

namespace bilvaro::api {

namespace json = boost::json;
using http::Response;

namespace {

struct DefaultCategory {
  const char* name;
  const char* kind;
  const char* icon;
};

// The categories every household starts with, by kind, in this order.
constexpr std::array<DefaultCategory, 25> kDefaultCategories{{
    {"식비", "expense", "food"},        {"카페/간식", "expense", "cafe"},
    {"마트/장보기", "expense", "cart"}, {"교통", "expense", "car"},
    {"온라인쇼핑", "expense", "box"},   {"생활/공과금", "expense", "receipt"},
    {"주거/통신", "expense", "home"},   {"문화/여가", "expense", "film"},
    {"의료/건강", "expense", "health"}, {"뷰티/미용", "expense", "sparkle"},
    {"교육", "expense", "school"},      {"여행/숙박", "expense", "plane"},
    {"반려동물", "expense", "paw"},     {"경조사", "expense", "gift"},
    {"기타", "expense", "tag"},         {"급여", "income", "card"},
    {"용돈", "income", "coin"},         {"이자/투자수익", "income", "chart"},
    {"상여금", "income", "gift"},       {"환급/지원금", "income", "receipt"},
    {"예적금", "saving", "bank"},       {"투자", "saving", "chart"},
    {"비상금", "saving", "umbrella"},   {"목돈 모으기", "saving", "piggy"},
    {"연금", "saving", "leaf"},
}};

// Eight characters A-Z and 0-9, each drawn without bias from the system's cryptographic
// generator (bytes of 252 and above are thrown away; 252 = 7 x 36).
std::string new_invite_code() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string code;
  while (code.size() < 8) {
    for (unsigned char b : random_bytes(16)) {
      if (b < 252 && code.size() < 8) code.push_back(kAlphabet[b % 36]);
    }
  }
  return code;
}

Error already_in_household() {
  return {409, "ALREADY_IN_HOUSEHOLD", "The account already belongs to a household"};
}

// Reads an optional budget-like amount into `out` when present: a positive number, or null
// or 0 for none. Adds a problem when it is present and neither.
void read_budget(const json::object& body, std::string_view field, const fx::Currency& currency,
                 std::optional<std::optional<std::int64_t>>& out, Problems& problems) {
  auto* v = body.if_contains(field);
  if (!v) return;
  bool zero = (v->is_int64() && v->get_int64() == 0) || (v->is_double() && v->get_double() == 0);
  if (v->is_null() || zero) {
    out = std::optional<std::int64_t>();
    return;
  }
  auto parsed = fx::parse_amount(*v, currency);
  if (!parsed.error.empty()) {
    problems.add(std::string(field) + " " + parsed.error);
  } else {
    out = std::optional<std::int64_t>(parsed.minor);
  }
}

Response answer_household(Call& call) {
  auto h = load_household(call.db, call.caller.user_id);
  if (!h) return fail(h.error());
  if (!*h) return fail(Error::internal("household vanished after writing it"));
  auto j = household_json(call.db, **h);
  return j ? ok(*j) : fail(j.error());
}

}  // namespace

Response create_household(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"name", "monthlyBudget", "timezone", "currency"}, problems);
  std::optional<std::string> name;
  if (auto* v = body->if_contains("name")) {
    name = read_text(*v, "name", {1, 50}, problems);
  } else {
    problems.add("name is required");
  }
  std::string currency = "KRW";
  if (auto* v = body->if_contains("currency")) {
    if (auto c = read_choice(*v, "currency", {"KRW", "USD", "SGD", "JPY"}, problems)) currency = *c;
  }
  std::optional<std::optional<std::int64_t>> budget;
  read_budget(*body, "monthlyBudget", *fx::find_currency(currency), budget, problems);
  std::string timezone;
  if (auto* v = body->if_contains("timezone")) {
    if (!v->is_string() || !valid_time_zone(v->get_string())) {
      problems.add("timezone must be an IANA time zone such as Asia/Seoul");
    } else {
      timezone = std::string(v->get_string());
    }
  }
  if (!problems.empty()) return invalid(problems);
  if (call.household) return fail(already_in_household());
  if (timezone.empty()) {
    auto tz = call.db.query("SELECT timezone FROM users WHERE id = ?", {call.caller.user_id});
    timezone =
        tz && !tz->empty() && valid_time_zone(tz->text(0, 0)) ? tz->text(0, 0) : "Asia/Seoul";
  }
  std::int64_t now = call.micros();
  std::string id = random_uuid();
  store::Value budget_value =
      budget && *budget ? store::Value(std::to_string(**budget)) : store::Value();
  Status s = call.db.transaction([&](store::Connection& c) -> Status {
    auto mine = c.query("SELECT 1 FROM household_members WHERE user_id = ?", {call.caller.user_id});
    if (!mine) return mine.error();
    if (!mine->empty()) return already_in_household();
    // Invite codes are unique; a collision (one in 36^8 per pair) just draws again.
    bool inserted = false;
    for (int attempt = 0; attempt < 5 && !inserted; ++attempt) {
      std::string code = new_invite_code();
      auto taken = c.query("SELECT 1 FROM households WHERE invite_code = ?", {code});
      if (!taken) return taken.error();
      if (!taken->empty()) continue;
      auto r = c.query(
          "INSERT INTO households (id, name, currency, timezone, invite_code, member_count, "
          "monthly_budget, budget_input, budget_currency, created_by, created_at) "
          "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)",
          {id, *name, currency, timezone, code, budget_value, budget_value,
           budget_value ? store::Value(currency) : store::Value(), call.caller.user_id,
           std::to_string(now)});
      if (!r) return r.error();
      inserted = true;
    }
    if (!inserted) return Error::internal("could not draw a free invite code");
    auto m =
        c.query("INSERT INTO household_members (user_id, household_id, joined_at) VALUES (?, ?, ?)",
                {call.caller.user_id, id, std::to_string(now)});
    if (!m)
      return m.error().code == "constraint_violation" ? Status(already_in_household())
                                                      : Status(m.error());
    int position[3] = {0, 0, 0};
    for (const auto& d : kDefaultCategories) {
      int k = std::string_view(d.kind) == "expense"  ? 0
              : std::string_view(d.kind) == "income" ? 1
                                                     : 2;
      auto r = c.query(
          "INSERT INTO categories (id, household_id, name, kind, icon, position, created_at) "
          "VALUES (?, ?, ?, ?, ?, ?, ?)",
          {random_uuid(), id, std::string(d.name), std::string(d.kind), std::string(d.icon),
           std::to_string(position[k]++), std::to_string(now)});
      if (!r) return r.error();
    }
    return {};
  });
  if (!s) return fail(s.error());
  return answer_household(call);
}

Response join_household(Call& call, auth::RateLimiter& limit) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"inviteCode"}, problems);
  auto* v = body->if_contains("inviteCode");
  if (!v || !v->is_string()) problems.add("inviteCode must be a string");
  if (!problems.empty()) return invalid(problems);
  if (!limit.allow("join:" + call.caller.user_id)) {
    return fail({429, "RATE_LIMITED", "Too many attempts to join; try again later"});
  }
  std::string code = trim(v->get_string());
  for (auto& ch : code) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  }
  if (call.household) return fail(already_in_household());
  Error invalid_code{400, "INVALID_INVITE_CODE", "No household has this invite code"};
  bool well_formed = code.size() == 8;
  for (char ch : code)
    well_formed = well_formed && ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'));
  if (!well_formed) return fail(invalid_code);
  std::string now = std::to_string(call.micros());
  Status s = call.db.transaction([&](store::Connection& c) -> Status {
    auto h = c.query("SELECT id FROM households WHERE invite_code = ?", {code});
    if (!h) return h.error();
    if (h->empty()) return invalid_code;
    std::string id = h->text(0, 0);
    auto mine = c.query("SELECT 1 FROM household_members WHERE user_id = ?", {call.caller.user_id});
    if (!mine) return mine.error();
    if (!mine->empty()) return already_in_household();
    // The guarded increment is the one place that admits a member, so two people joining
    // at once can never make three.
    auto seat = c.query(
        "UPDATE households SET member_count = member_count + 1 WHERE id = ? AND member_count < 2",
        {id});
    if (!seat) return seat.error();
    if (seat->affected == 0) {
      return Error{409, "HOUSEHOLD_FULL", "This household already has two members"};
    }
    auto m =
        c.query("INSERT INTO household_members (user_id, household_id, joined_at) VALUES (?, ?, ?)",
                {call.caller.user_id, id, now});
    if (!m)
      return m.error().code == "constraint_violation" ? Status(already_in_household())
                                                      : Status(m.error());
    return {};
  });
  if (!s) return fail(s.error());
  return answer_household(call);
}

Response patch_household(Call& call) {
  auto body = parse_object(call.request.body);
  if (!body) return fail(body.error());
  Problems problems;
  refuse_unknown(*body, {"name", "currency", "monthlyBudget", "savingGoal", "timezone"}, problems);
  std::optional<std::string> name;
  if (auto* v = body->if_contains("name")) name = read_text(*v, "name", {1, 50}, problems);
  std::optional<std::string> currency;
  if (auto* v = body->if_contains("currency")) {
    currency = read_choice(*v, "currency", {"KRW", "USD", "SGD", "JPY"}, problems);
  }
  std::string effective = currency ? *currency : call.household->currency;
  auto cur = *fx::find_currency(effective);
  std::optional<std::optional<std::int64_t>> budget, goal;
  read_budget(*body, "monthlyBudget", cur, budget, problems);
  read_budget(*body, "savingGoal", cur, goal, problems);
  std::optional<std::string> timezone;
  if (auto* v = body->if_contains("timezone")) {
    if (!v->is_string() || !valid_time_zone(v->get_string())) {
      problems.add("timezone must be an IANA time zone such as Asia/Seoul");
    } else {
      timezone = std::string(v->get_string());
    }
  }
  if (!problems.empty()) return invalid(problems);
  const std::string& hid = call.household->id;
  std::string today = day_key(call.local().day);
  Status s = call.db.transaction([&](store::Connection& c) -> Status {
    if (name) {
      auto r = c.query("UPDATE households SET name = ? WHERE id = ?", {*name, hid});
      if (!r) return r.error();
    }
    if (timezone) {
      auto r = c.query("UPDATE households SET timezone = ? WHERE id = ?", {*timezone, hid});
      if (!r) return r.error();
    }
    if (budget) {
      store::Value v = *budget ? store::Value(std::to_string(**budget)) : store::Value();
      auto r = c.query(
          "UPDATE households SET monthly_budget = ?, budget_input = ?, budget_currency = ? "
          "WHERE id = ?",
          {v, v, v ? store::Value(effective) : store::Value(), hid});
      if (!r) return r.error();
    }
    if (goal) {
      store::Value v = *goal ? store::Value(std::to_string(**goal)) : store::Value();
      auto r = c.query(
          "UPDATE households SET saving_goal = ?, goal_input = ?, goal_currency = ? WHERE id = ?",
          {v, v, v ? store::Value(effective) : store::Value(), hid});
      if (!r) return r.error();
    }
    if (currency && *currency != call.household->currency) {
      auto r = c.query("UPDATE households SET currency = ? WHERE id = ?", {*currency, hid});
      if (!r) return r.error();
      auto bumped = c.query(kBumpDataVersion, {hid});
      if (!bumped) return bumped.error();
      return recalculate_amounts(c, hid, *currency, today);
    }
    return {};
  });
  if (!s) return fail(s.error());
  return answer_household(call);
}

}  // namespace bilvaro::api
