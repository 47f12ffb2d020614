// Every route of bilvaro-server in one table: a row is a method, a path pattern and the
// handler that answers it, and the pattern is the route's name. Dispatch (routes/router.h),
// the Allow header of 405 answers, the metrics' route label and the access log's route all
// read this table, so a new endpoint is one row in route_table.cc.
//
// A pattern is matched against the path split at '/', each segment percent-decoded on its
// own; "{name}" stands for any one non-empty segment, and where a fixed and a variable segment
// both fit, the fixed one wins (entries/restore before entries/{id}), whatever the rows' order.
// HEAD is answered from a GET row.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "api/api.h"
#include "auth/service/service.h"
#include "http/message.h"
#include "store/database.h"

namespace bilvaro::routes {

// The operational paths (/healthz, /readyz): answered for the process itself.
using OperationalHandler = http::Response (*)(store::Database& db);

// Which handler answers a row, by family: each family has its own caller and error shape.
using Handler = std::variant<OperationalHandler, auth::AuthEndpoint, api::Endpoint>;

struct Route {
  std::string_view method;   // upper case; a GET row answers HEAD too
  std::string_view pattern;  // also the route's name in metrics and the log
  Handler handler;
};

// The table, grouped by family.
std::span<const Route> table();

// The route labels requests are counted under: every pattern of the table once, in the
// table's order, then "/auth/v1/*" and "/api/v2/*" for unknown paths under those, "site"
// for every other path (the site's files) and "other" last (a request unreadable as HTTP). A
// fixed list, so no client can grow the metrics' label set.
const std::vector<std::string>& labels();

// Where a request falls in the table.
struct Match {
  std::size_t label = 0;         // index in labels()
  const Route* route = nullptr;  // the row for this method at this path; null when none
  // The rows at this path, whatever their method (empty: the path is no route).
  std::vector<const Route*> at_path;
  std::vector<std::string> params;  // the variable segments, decoded, in the pattern's order
};
Match match(std::string_view method, std::string_view path);

// Whether `path` lies under an /api/v2 resource whose every row needs a household (entries,
// categories, ...), whether or not it is a route itself.
bool household_resource(std::string_view path);

// The index in labels() of the route `path` (raw, without the query) falls under.
std::size_t label_of(std::string_view path);
// The methods served at the route labelled `label`, as an Allow header lists them ("GET,
// HEAD, PATCH"); empty for the catch-alls.
std::string allowed_methods(std::size_t label);

// Whether `path` is `prefix` or lies below it: "/api/v2" and "/api/v2/me" are under
// "/api/v2", "/api/v2x" is not.
bool under(std::string_view path, std::string_view prefix);

}  // namespace bilvaro::routes
