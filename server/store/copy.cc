#include "store/copy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace bilvaro::store {

namespace {

// Rows read from the source per query, and the most rows one INSERT carries: a multi-row
// INSERT saves a round trip per row, and PostgreSQL takes at most 65535 parameters.
constexpr std::size_t kReadChunk = 5000;
constexpr std::size_t kMaxInsertRows = 1000;
constexpr std::size_t kMaxInsertParams = 30000;

using Run = std::function<Result<Rows>(std::string_view, const Params&)>;

struct Column {
  std::string name;
  bool real = false;  // declared REAL/DOUBLE/FLOAT: read and compared at full precision
};

struct Table {
  std::string name;
  std::vector<Column> columns;
  std::vector<std::string> parents;  // tables its foreign keys refer to
};

std::string quoted(const std::string& identifier) {
  std::string out = "\"";
  for (char c : identifier) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  return out + "\"";
}

bool real_type(std::string type) {
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
         type.find("DOUB") != std::string::npos;
}

Error failed(const std::string& what, const Error& e) {
  Error out = e;
  out.message = what + ": " + e.message;
  return out;
}

// The tables of the source's catalog with their columns and foreign keys.
Result<std::vector<Table>> catalog(Connection& source) {
  auto names = source.query(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
      "ESCAPE '\\' AND name <> 'schema_migrations' ORDER BY name",
      {});
  if (!names) return failed("reading the source's tables", names.error());
  std::vector<Table> tables;
  for (const auto& row : names->rows) {
    Table t{*row[0], {}, {}};
    auto columns =
        source.query("SELECT name, type FROM pragma_table_info(?) ORDER BY cid", {t.name});
    if (!columns) return failed("reading the columns of " + t.name, columns.error());
    for (const auto& c : columns->rows) t.columns.push_back({*c[0], real_type(c[1].value_or(""))});
    auto keys = source.query("SELECT DISTINCT \"table\" FROM pragma_foreign_key_list(?)", {t.name});
    if (!keys) return failed("reading the foreign keys of " + t.name, keys.error());
    for (const auto& k : keys->rows) {
      if (*k[0] != t.name) t.parents.push_back(*k[0]);  // a table referring to itself: any order
    }
    tables.push_back(std::move(t));
  }
  return tables;
}

// `tables` ordered so that every table comes after the tables it refers to (by name among
// those ready, so the order is the same on every run).
Result<std::vector<Table>> parents_first(std::vector<Table> tables) {
  std::vector<Table> ordered;
  std::set<std::string> placed;
  while (!tables.empty()) {
    auto ready = std::find_if(tables.begin(), tables.end(), [&](const Table& t) {
      return std::all_of(t.parents.begin(), t.parents.end(), [&](const std::string& p) {
        return placed.count(p) > 0 ||
               std::none_of(tables.begin(), tables.end(),
                            [&](const Table& other) { return other.name == p; });
      });
    });
    if (ready == tables.end()) {
      return Error::internal("the foreign keys of table " + tables.front().name +
                             " form a cycle; cannot order the copy");
    }
    placed.insert(ready->name);
    ordered.push_back(std::move(*ready));
    tables.erase(ready);
  }
  return ordered;
}

// The SELECT list of `t`'s columns. Some SQLite versions write a REAL as text with 15
// significant digits, which can change the number; 17 always bring it back exactly.
// PostgreSQL writes the shortest text that reads back exactly.
std::string select_list(const Table& t, Engine engine) {
  std::string list;
  for (const auto& c : t.columns) {
    if (!list.empty()) list += ", ";
    std::string q = quoted(c.name);
    list += c.real && engine == Engine::kSqlite
                ? "CASE WHEN typeof(" + q + ") = 'real' THEN printf('%!.17g', " + q + ") ELSE " +
                      q + " END AS " + q
                : q;
  }
  return list;
}

Result<std::int64_t> count_rows(const Run& run, const std::string& table) {
  auto r = run("SELECT count(*) AS n FROM " + quoted(table), {});
  if (!r) return failed("counting the rows of " + table, r.error());
  return r->integer(0, 0);
}

// Every row of `t` through `run`, in a fixed order and with REAL values written alike, for
// comparing two databases' contents.
Result<std::vector<std::vector<Value>>> contents(const Run& run, Engine engine, const Table& t) {
  auto r = run("SELECT " + select_list(t, engine) + " FROM " + quoted(t.name), {});
  if (!r) return failed("reading " + t.name, r.error());
  for (auto& row : r->rows) {
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      if (!t.columns[c].real || !row[c]) continue;
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", std::strtod(row[c]->c_str(), nullptr));
      row[c] = text;
    }
  }
  std::sort(r->rows.begin(), r->rows.end());
  return std::move(r->rows);
}

// The rows a freshly migrated database holds (the job leases' first rows): a target that
// holds just these is empty.
Result<std::map<std::string, std::vector<std::vector<Value>>>> fresh_rows(
    const std::vector<Table>& tables) {
  auto fresh = open_database(":memory:", 1);
  if (!fresh) return failed("making a fresh database to compare with", fresh.error());
  Run run = [&](std::string_view sql, const Params& p) { return (*fresh)->query(sql, p); };
  std::map<std::string, std::vector<std::vector<Value>>> out;
  for (const auto& t : tables) {
    auto rows = contents(run, Engine::kSqlite, t);
    if (!rows) return rows.error();
    out[t.name] = std::move(*rows);
  }
  return out;
}

// Copies `t` from the source's snapshot into the target's transaction.
Result<std::int64_t> copy_table(Connection& source, Connection& target, const Table& t) {
  std::string names;
  for (const auto& c : t.columns) names += (names.empty() ? "" : ", ") + quoted(c.name);
  const std::string insert = "INSERT INTO " + quoted(t.name) + " (" + names + ") VALUES ";
  std::string one_row = "(";
  for (std::size_t c = 0; c < t.columns.size(); ++c) one_row += c ? ", ?" : "?";
  one_row += ")";
  const std::size_t per_insert =
      std::max<std::size_t>(1, std::min(kMaxInsertRows, kMaxInsertParams / t.columns.size()));
  const std::string read = "SELECT rowid AS bilvaro_rowid, " + select_list(t, Engine::kSqlite) +
                           " FROM " + quoted(t.name) + " WHERE rowid > ? ORDER BY rowid LIMIT " +
                           std::to_string(kReadChunk);

  std::int64_t copied = 0;
  std::string after = std::to_string(INT64_MIN);
  for (;;) {
    auto chunk = source.query(read, {after});
    if (!chunk) return failed("reading " + t.name, chunk.error());
    if (chunk->empty()) break;
    after = *chunk->rows.back()[0];
    for (std::size_t first = 0; first < chunk->rows.size(); first += per_insert) {
      std::size_t n = std::min(per_insert, chunk->rows.size() - first);
      std::string sql = insert;
      Params params;
      params.reserve(n * t.columns.size());
      for (std::size_t r = first; r < first + n; ++r) {
        sql += r == first ? one_row : ", " + one_row;
        auto& row = chunk->rows[r];
        for (std::size_t c = 1; c < row.size(); ++c) params.push_back(std::move(row[c]));
      }
      auto inserted = target.query(sql, params);
      if (!inserted) return failed("copying " + t.name, inserted.error());
      copied += static_cast<std::int64_t>(n);
    }
    if (chunk->rows.size() < kReadChunk) break;
  }
  return copied;
}

// Per household: the counts and sums that must match after a copy, by household id.
Result<std::map<std::string, std::vector<std::string>>> household_figures(const Run& run) {
  static const char* const kNames[] = {"entries",       "entries' amount", "entries' input_amount",
                                       "categories",    "fixed costs",     "fixed costs' amount",
                                       "notifications", "briefings"};
  auto r =
      run("SELECT h.id AS id,"
          " (SELECT count(*) FROM entries x WHERE x.household_id = h.id) AS entries,"
          " (SELECT coalesce(sum(x.amount), 0) FROM entries x WHERE x.household_id = h.id) AS a,"
          " (SELECT coalesce(sum(x.input_amount), 0) FROM entries x WHERE x.household_id = h.id)"
          "   AS b,"
          " (SELECT count(*) FROM categories x WHERE x.household_id = h.id) AS categories,"
          " (SELECT count(*) FROM fixed_costs x WHERE x.household_id = h.id) AS fixed,"
          " (SELECT coalesce(sum(x.amount), 0) FROM fixed_costs x WHERE x.household_id = h.id)"
          "   AS c,"
          " (SELECT count(*) FROM notifications x WHERE x.household_id = h.id) AS notifications,"
          " (SELECT count(*) FROM briefings x WHERE x.household_id = h.id) AS briefings"
          " FROM households h",
          {});
  if (!r) return failed("summing up the households", r.error());
  std::map<std::string, std::vector<std::string>> out;
  for (std::size_t i = 0; i < r->rows.size(); ++i) {
    std::vector<std::string> figures;
    for (std::size_t c = 1; c < r->columns.size(); ++c) {
      figures.push_back(std::string(kNames[c - 1]) + " " + r->text(i, c));
    }
    out[r->text(i, 0)] = std::move(figures);
  }
  return out;
}

// What differs between the source's figures and the target's, or "" when nothing does.
std::string first_difference(const std::map<std::string, std::vector<std::string>>& source,
                             const std::map<std::string, std::vector<std::string>>& target) {
  for (const auto& [household, figures] : source) {
    auto there = target.find(household);
    if (there == target.end()) return "household " + household + " is missing";
    for (std::size_t i = 0; i < figures.size(); ++i) {
      if (figures[i] != there->second[i]) {
        return "household " + household + ": " + figures[i] + " in the source, " +
               there->second[i] + " in the target";
      }
    }
  }
  if (target.size() != source.size()) return "the target has households the source lacks";
  return {};
}

// Ends the source's read transaction however the copy ends.
struct ReadTransaction {
  Connection& c;
  ~ReadTransaction() { (void)c.query("COMMIT", {}); }
};

}  // namespace

Result<CopyReport> copy_sqlite(Connection& source, Database& target, const CopyProgress& progress) {
  // A deferred transaction takes its snapshot at its first read and never blocks a writer.
  if (auto begun = source.query("BEGIN", {}); !begun) return failed("reading", begun.error());
  ReadTransaction reading{source};
  Run from = [&](std::string_view sql, const Params& p) { return source.query(sql, p); };

  auto listed = catalog(source);
  if (!listed) return listed.error();
  auto tables = parents_first(std::move(*listed));
  if (!tables) return tables.error();
  auto fresh = fresh_rows(*tables);
  if (!fresh) return fresh.error();
  std::map<std::string, std::int64_t> source_rows;
  for (const auto& t : *tables) {
    auto n = count_rows(from, t.name);
    if (!n) return n.error();
    source_rows[t.name] = *n;
  }
  auto source_figures = household_figures(from);
  if (!source_figures) return source_figures.error();

  CopyReport report;
  Status written = target.transaction([&](Connection& to) -> Status {
    Run into = [&](std::string_view sql, const Params& p) { return to.query(sql, p); };
    // Empty (as fresh), or holding what the source holds (an earlier copy), or refused.
    bool empty = true;
    bool same = true;
    std::string occupied;
    for (const auto& t : *tables) {
      auto n = count_rows(into, t.name);
      if (!n) return n.error();
      const auto& fresh_rows = (*fresh)[t.name];
      bool as_fresh = *n == static_cast<std::int64_t>(fresh_rows.size());
      bool as_source = *n == source_rows[t.name];
      if (as_fresh && !fresh_rows.empty()) {
        auto rows = contents(into, target.engine(), t);
        if (!rows) return rows.error();
        as_fresh = *rows == fresh_rows;
      }
      if (!as_fresh && occupied.empty()) {
        occupied = "table " + t.name + " has " + std::to_string(*n) + " row(s)";
      }
      empty = empty && as_fresh;
      same = same && as_source;
    }
    if (empty) {
      // The fresh rows give way to the source's own.
      for (const auto& t : *tables) {
        if ((*fresh)[t.name].empty()) continue;
        if (auto cleared = to.query("DELETE FROM " + quoted(t.name), {}); !cleared) {
          return failed("clearing " + t.name, cleared.error());
        }
      }
    } else {
      for (const auto& t : *tables) {
        if (!same) break;
        auto theirs = contents(into, target.engine(), t);
        if (!theirs) return theirs.error();
        auto ours = contents(from, Engine::kSqlite, t);
        if (!ours) return ours.error();
        same = *theirs == *ours;
      }
      if (same) {
        report.already_copied = true;
        return {};
      }
      Error refused = Error::internal("the target database is not empty (" + occupied +
                                      ") and does not hold this data folder's data; nothing "
                                      "was changed. Migrate into a new, empty database");
      refused.code = "target_not_empty";
      return refused;
    }

    for (const auto& t : *tables) {
      auto copied = copy_table(source, to, t);
      if (!copied) return copied.error();
      report.tables.push_back({t.name, *copied});
      if (progress) progress(report.tables.back());
    }
    // Checked before committing: any difference leaves the target as it was.
    for (const auto& t : *tables) {
      auto n = count_rows(into, t.name);
      if (!n) return n.error();
      if (*n != source_rows[t.name]) {
        return Error::internal("table " + t.name + " has " + std::to_string(*n) +
                               " rows in the target after copying, " +
                               std::to_string(source_rows[t.name]) + " in the source");
      }
    }
    auto target_figures = household_figures(into);
    if (!target_figures) return target_figures.error();
    if (auto d = first_difference(*source_figures, *target_figures); !d.empty()) {
      return Error::internal("the copy differs from the source: " + d);
    }
    return {};
  });
  if (!written) return written.error();
  return report;
}

}  // namespace bilvaro::store
