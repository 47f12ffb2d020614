// The routes of bilvaro-server as patterns, for counting requests in metrics and naming
// them in the log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bilvaro {

// The route patterns requests are counted under in metrics: every route of the server with
// its variable segments as {id} or {month}, then "/auth/v1/*" and "/api/v2/*" for unknown
// paths under those, "site" for every other path (the site's files) and "other" last (a
// request unreadable as HTTP). A fixed list, so no client can grow the metrics' label set.
const std::vector<std::string>& route_patterns();
// Whether `path` is `prefix` or lies below it: "/api/v2" and "/api/v2/me" are under
// "/api/v2", "/api/v2x" is not.
bool under(std::string_view path, std::string_view prefix);
// The index in route_patterns() of the pattern `path` (raw, without the query) falls under.
std::size_t route_of(std::string_view path);
// The methods the route at `route` in route_patterns() serves, as an Allow header lists them
// ("GET, HEAD, PATCH"); empty for the catch-alls.
std::string_view allowed_methods(std::size_t route);

}  // namespace bilvaro
