/*
 * Holds the server's route table and matches request paths against it. Each row binds a method and
 * a pattern to a handler from one of three families: operational, authentication or API. Small
 * adapters build the last two, setting the endpoint's flags or handing on the path's parameters.
 * patterns() groups the rows by distinct pattern once, on first use. match() splits the path,
 * picks the most specific fitting pattern and then the row for the method. labels(), label_of(),
 * allowed_methods() and household_resource() all read the same grouped patterns, so their indexes
 * agree, and paths that fit no pattern get one of four catch-all labels placed after the patterns.
 */
#include "routes/route_table.h"

#include <algorithm>

#include "api/data_api.h"
#include "api/respond.h"
#include "util/url.h"

namespace bilvaro::routes {

namespace {

using http::Response;
using Params = std::vector<std::string>;

// --- How a row's handler is called ---

Response healthz(store::Database&) { return Response::json(200, R"({"status":"ok"})"); }
// Answers 503 when the database does not answer a ping, so a probe sees the store's state.
Response readyz(store::Database& db) {
  return db.ping() ? Response::json(200, R"({"status":"ready"})")
                   : Response::json(503, R"({"status":"database unreachable"})");
}

// An /auth/v1 handler; an open one answers without the publishable key.
auth::AuthEndpoint auth_row(Response (auth::AuthService::*answer)(const http::Request&)) {
  return {answer, false, true};
}
auth::AuthEndpoint open_row(Response (auth::AuthService::*answer)(const http::Request&)) {
  return {answer, true, true};
}

// An /api/v2 handler for any signed-in caller, or only for one in a household.
api::Endpoint account(api::Endpoint::Answer answer) { return {answer, {}, false, true}; }
api::Endpoint household(api::Endpoint::Answer answer) { return {answer, {}, true, true}; }

template <Response (*F)(api::Call&)>
Response on(api::DataApi&, api::Call& call, const Params&) {
  // Adapts a handler that needs only the call: the data API and the path parameters are dropped.
  return F(call);
}
// With the path's one id, which must be a UUID: any other text names nothing (404 `Missing`).
template <Response (*F)(api::Call&, const std::string&), const char* Missing>
Response on_id(api::DataApi&, api::Call& call, const Params& params) {
  // params[0] exists because every row built with on_id has exactly one {id} segment. An id that
  // is not a UUID answers 404 before the handler runs; for example, PATCH /api/v2/entries/abc
  // gives "No such entry".
  if (!api::is_uuid(params[0])) return api::fail(api::not_found(Missing));
  return F(call, params[0]);
}
// These are named arrays rather than string literals because a string literal cannot be a template
// argument of on_id.
constexpr char kNoEntry[] = "No such entry";
constexpr char kNoCategory[] = "No such category";
constexpr char kNoFixed[] = "No such fixed cost";

Response join(api::DataApi& data, api::Call& call, const Params&) {
  // Joining is the one API handler here that reads the data API, for its join limit.
  return api::join_household(call, data.join_limit());
}
// params[0] is the decoded {month} segment, passed on as text; its format is left to get_month.
Response month(api::DataApi&, api::Call& call, const Params& params) {
  return api::get_month(call, params[0]);
}
Response feedback(api::DataApi&, api::Call& call, const Params& params) {
  return api::briefing_feedback(call, params[0]);
}
Response action_done(api::DataApi&, api::Call& call, const Params& params) {
  // params come in the pattern's order: params[0] is {id} and params[1] is {actionId}.
  return api::briefing_action_done(call, params[0], params[1]);
}

using S = auth::AuthService;

// clang-format off
const Route kTable[] = {
    // The operational paths: GET and HEAD only, for probes (no CORS resource).
    {"GET",    "/healthz",                       healthz},
    {"GET",    "/readyz",                        readyz},

    // The authentication service.
    {"POST",   "/auth/v1/signup",                auth_row(&S::signup)},
    {"POST",   "/auth/v1/token",                 auth_row(&S::token)},
    {"GET",    "/auth/v1/user",                  auth_row(&S::user)},
    {"POST",   "/auth/v1/logout",                auth_row(&S::logout)},
    {"GET",    "/auth/v1/verify",                open_row(&S::verify)},
    {"POST",   "/auth/v1/reset",                 auth_row(&S::reset)},
    {"GET",    "/auth/v1/health",                auth_row(&S::health)},
    {"GET",    "/auth/v1/.well-known/jwks.json", open_row(&S::jwks)},

    // The household API: the account and its household.
    {"GET",    "/api/v2/me",                     account(on<api::get_me>)},
    {"PATCH",  "/api/v2/me",                     account(on<api::patch_me>)},
    {"DELETE", "/api/v2/me",                     account(on<api::delete_me>)},
    {"PATCH",  "/api/v2/me/notification-prefs",  account(on<api::patch_notification_prefs>)},
    {"POST",   "/api/v2/household",              account(on<api::create_household>)},
    {"PATCH",  "/api/v2/household",              household(on<api::patch_household>)},
    {"POST",   "/api/v2/household/join",         account(join)},

    // The household's records.
    {"GET",    "/api/v2/entries",                household(on<api::list_entries>)},
    {"POST",   "/api/v2/entries",                household(on<api::create_entry>)},
    {"PATCH",  "/api/v2/entries",                household(on<api::patch_entries>)},
    {"DELETE", "/api/v2/entries",                household(on<api::delete_entries>)},
    {"POST",   "/api/v2/entries/restore",        household(on<api::restore_entries>)},
    {"GET",    "/api/v2/entries/presets",        household(on<api::list_presets>)},
    {"PATCH",  "/api/v2/entries/{id}",           household(on_id<api::patch_entry, kNoEntry>)},
    {"GET",    "/api/v2/months/{month}",         household(month)},
    {"GET",    "/api/v2/categories",             household(on<api::list_categories>)},
    {"POST",   "/api/v2/categories",             household(on<api::create_category>)},
    {"PUT",    "/api/v2/categories/order",       household(on<api::order_categories>)},
    {"PATCH",  "/api/v2/categories/{id}",        household(on_id<api::patch_category, kNoCategory>)},
    {"DELETE", "/api/v2/categories/{id}",        household(on_id<api::delete_category, kNoCategory>)},
    {"POST",   "/api/v2/categories/{id}/merge",  household(on_id<api::merge_category, kNoCategory>)},
    {"GET",    "/api/v2/fixed",                  household(on<api::list_fixed>)},
    {"POST",   "/api/v2/fixed",                  household(on<api::create_fixed>)},
    {"PATCH",  "/api/v2/fixed/{id}",             household(on_id<api::patch_fixed, kNoFixed>)},
    {"DELETE", "/api/v2/fixed/{id}",             household(on_id<api::delete_fixed, kNoFixed>)},

    // What the household is told.
    {"GET",    "/api/v2/notifications",          household(on<api::list_notifications>)},
    {"POST",   "/api/v2/notifications/read",     household(on<api::read_notifications>)},
    {"GET",    "/api/v2/briefings",              household(on<api::list_briefings>)},
    {"POST",   "/api/v2/briefings/{id}/feedback", household(feedback)},
    {"POST",   "/api/v2/briefings/{id}/actions/{actionId}/done", household(action_done)},
};
// clang-format on

// --- Matching ---

constexpr std::string_view kCatchAlls[] = {"/auth/v1/*", "/api/v2/*", "site", "other"};

// A segment needs at least three characters, so "{id}" is variable and "{}" counts as fixed text.
bool variable(std::string_view segment) {
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

// A distinct pattern of the table, split at '/'; its label is its index.
struct Pattern {
  std::string_view text;
  std::vector<std::string_view> segments;
  // Every row with this pattern, in the table's order; allowed_methods lists the methods in this
  // order.
  std::vector<const Route*> rows;
};

std::vector<std::string_view> split(std::string_view pattern) {
  std::vector<std::string_view> out;
  // Drops the leading '/' that every table pattern has; for example, "/api/v2/entries/{id}"
  // becomes api, v2, entries, {id}.
  pattern.remove_prefix(1);
  for (;;) {
    auto slash = pattern.find('/');
    out.push_back(pattern.substr(0, slash));
    if (slash == std::string_view::npos) return out;
    pattern.remove_prefix(slash + 1);
  }
}

const std::vector<Pattern>& patterns() {
  static const std::vector<Pattern> kPatterns = [] {
    std::vector<Pattern> out;
    for (const Route& route : kTable) {
      // The linear search keeps each pattern at the place it first appears in the table. For
      // example, the three /api/v2/me rows share one Pattern and label 10, after the ten
      // operational and /auth/v1 patterns.
      auto same = std::find_if(out.begin(), out.end(),
                               [&](const Pattern& p) { return p.text == route.pattern; });
      if (same == out.end()) {
        out.push_back(Pattern{route.pattern, split(route.pattern), {}});
        same = out.end() - 1;
      }
      // The rows point into the static kTable, so they stay valid after the vector is moved into
      // kPatterns.
      same->rows.push_back(&route);
    }
    return out;
  }();
  return kPatterns;
}

// Segment counts must be equal. A variable segment fits any non-empty segment; a fixed one fits
// only its own text.
bool fits(const Pattern& p, const std::vector<std::string>& segments) {
  if (p.segments.size() != segments.size()) return false;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    if (variable(p.segments[k]) ? segments[k].empty() : p.segments[k] != segments[k]) return false;
  }
  return true;
}

// Whether `a` is the more specific of two patterns that fit one path: the first place where
// they differ has a fixed segment in `a`.
bool more_specific(const Pattern& a, const Pattern& b) {
  // Called only on two patterns that fit the same path, so both have the same number of segments.
  // entries/restore against entries/{id} first differs at index 2, where restore is fixed, so it
  // wins. A tie returns false, and the pattern found first stays best.
  for (std::size_t k = 0; k < a.segments.size(); ++k) {
    bool va = variable(a.segments[k]), vb = variable(b.segments[k]);
    if (va != vb) return vb;
  }
  return false;
}

// Catch-all labels follow the patterns in kCatchAlls' order. With the table's 30 distinct
// patterns, /auth/v1/nope gets 30, /api/v2/nope 31, /index.html 32, and a path without a leading
// '/' gets 33 ("other").
std::size_t catch_all(std::string_view path) {
  std::size_t first = patterns().size();
  if (path.empty() || path.front() != '/') return first + 3;
  if (under(path, "/auth/v1")) return first;
  if (under(path, "/api/v2")) return first + 1;
  return first + 2;
}

}  // namespace

std::span<const Route> table() { return kTable; }

// The patterns come first, in patterns() order, then kCatchAlls, so catch_all's first + k names
// kCatchAlls[k].
const std::vector<std::string>& labels() {
  static const std::vector<std::string> kLabels = [] {
    std::vector<std::string> out;
    for (const auto& p : patterns()) out.emplace_back(p.text);
    for (auto name : kCatchAlls) out.emplace_back(name);
    return out;
  }();
  return kLabels;
}

// substr clamps at the path's end, so a path shorter than the prefix just compares unequal.
bool under(std::string_view path, std::string_view prefix) {
  return path.substr(0, prefix.size()) == prefix &&
         (path.size() == prefix.size() || path[prefix.size()] == '/');
}

Match match(std::string_view method, std::string_view path) {
  Match out;
  // The label starts as the catch-all, so every early return still counts the request under some
  // label.
  out.label = catch_all(path);
  if (path.empty() || path.front() != '/') return out;
  auto segments = path_segments(path);
  // When path_segments gives nothing, the path matches no route and keeps its catch-all label.
  if (!segments) return out;
  const auto& all = patterns();
  const Pattern* best = nullptr;
  for (const auto& p : all) {
    // Every pattern is tried, not just the first that fits, so the fixed-over-variable rule holds
    // whatever the table's order.
    if (fits(p, *segments) && (!best || more_specific(p, *best))) best = &p;
  }
  if (!best) return out;
  // The pointer difference into the contiguous vector is the pattern's index, which is its label.
  out.label = static_cast<std::size_t>(best - all.data());
  out.at_path = best->rows;
  // HEAD is looked up as GET, so a GET row answers it. The parameter is a view, so this only
  // rebinds it.
  if (method == "HEAD") method = "GET";
  for (const Route* row : best->rows) {
    if (row->method == method) out.route = row;
  }
  // params are filled even when no row takes the method, and the move empties the segments. For
  // example, /api/v2/briefings/b1/actions/a2/done gives {"b1", "a2"}.
  for (std::size_t k = 0; k < segments->size(); ++k) {
    if (variable(best->segments[k])) out.params.push_back(std::move((*segments)[k]));
  }
  return out;
}

// Looks at every pattern starting with "api" whose third segment equals the path's, for example
// "entries" for /api/v2/entries/x/y. It returns false as soon as one of their rows is not an API
// endpoint that needs a household, and true only if at least one row was seen. /api/v2/me/x gives
// false because the me rows are account rows, and an unknown resource gives false because no row
// is seen.
bool household_resource(std::string_view path) {
  auto segments = path_segments(path);
  if (!segments || segments->size() < 3 || !under(path, "/api/v2")) return false;
  bool any = false;
  for (const auto& p : patterns()) {
    if (p.segments.size() < 3 || p.segments[0] != "api" || p.segments[2] != (*segments)[2])
      continue;
    for (const Route* row : p.rows) {
      const auto* endpoint = std::get_if<api::Endpoint>(&row->handler);
      if (!endpoint || !endpoint->household) return false;
      any = true;
    }
  }
  return any;
}

// An empty method matches no row, but the label does not depend on the method.
std::size_t label_of(std::string_view path) { return match("", path).label; }

// Every GET row adds HEAD right after it, so /api/v2/me gives "GET, HEAD, PATCH, DELETE". A label
// at or past the pattern count (a catch-all) gives an empty string.
std::string allowed_methods(std::size_t label) {
  std::string out;
  if (label >= patterns().size()) return out;
  for (const Route* row : patterns()[label].rows) {
    if (!out.empty()) out += ", ";
    out += row->method;
    if (row->method == "GET") out += ", HEAD";
  }
  return out;
}

}  // namespace bilvaro::routes
