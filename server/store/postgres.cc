// PostgreSQL connections through libpq. Parameters are sent separately from the SQL, in
// text form; the server infers their types from the statement.
//
// Each connection keeps the statements it runs prepared on the server, named, up to a bound
// (keyed by the SQL text): the same few statements run on every request, and parsing and
// planning one costs the database more than running it. A statement the cache has no room
// for is evicted when the connection is not inside a failed transaction (where every
// command fails), and otherwise simply runs unprepared.
#include <libpq-fe.h>

#include <cctype>
#include <list>
#include <string_view>
#include <unordered_map>

#include "store/database.h"
#include "util/log.h"

namespace bilvaro::store {

namespace {

// Rewrites `?` placeholders to $1, $2, ... outside quoted literals and identifiers.
std::string number_placeholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 8);
  int n = 0;
  char quote = 0;
  for (char c : sql) {
    if (quote) {
      if (c == quote) quote = 0;
      out.push_back(c);
    } else if (c == '\'' || c == '"') {
      quote = c;
      out.push_back(c);
    } else if (c == '?') {
      out += "$" + std::to_string(++n);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

class PostgresConnection : public Connection {
 public:
  static constexpr std::size_t kPreparedStatements = 128;

  explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
  ~PostgresConnection() override { PQfinish(conn_); }

  bool reconnect_if_broken() override {
    if (PQstatus(conn_) == CONNECTION_OK) return false;
    PQreset(conn_);
    // A new server session: nothing is prepared there.
    prepared_.clear();
    ages_.clear();
    return PQstatus(conn_) == CONNECTION_OK;
  }

  Result<Rows> query(std::string_view sql, const Params& params) override {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    const std::string* name = prepare(sql);
    PGresult* result = name ? PQexecPrepared(conn_, name->c_str(), static_cast<int>(values.size()),
                                             values.data(), nullptr, nullptr, 0)
                            : PQexecParams(conn_, number_placeholders(sql).c_str(),
                                           static_cast<int>(values.size()), nullptr, values.data(),
                                           nullptr, nullptr, 0);
    struct Clear {
      PGresult* r;
      ~Clear() { PQclear(r); }
    } clear{result};
    auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      Error e = Error::internal(std::string("postgres: ") + PQerrorMessage(conn_));
      const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
      if (state && std::string_view(state).substr(0, 2) == "23") e.code = "constraint_violation";
      // Deadlock detected, or a serialisation failure: nothing was written, try again.
      if (state && (std::string_view(state) == "40P01" || std::string_view(state) == "40001")) {
        e.code = "retry";
      }
      return e;
    }
    Rows out;
    int rows = PQntuples(result);
    int columns = PQnfields(result);
    out.columns.reserve(columns);
    for (int c = 0; c < columns; ++c) out.columns.emplace_back(PQfname(result, c));
    out.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
      std::vector<Value> row;
      row.reserve(columns);
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, r, c)) {
          row.emplace_back(std::nullopt);
        } else {
          row.emplace_back(std::string(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
        }
      }
      out.rows.push_back(std::move(row));
    }
    const char* affected = PQcmdTuples(result);
    if (affected && *affected) out.affected = std::stoll(affected);
    return out;
  }

  Status exec_script(std::string_view sql) override {
    std::string text(sql);
    PGresult* result = PQexec(conn_, text.c_str());
    auto status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      return Error::internal(std::string("postgres: ") + PQerrorMessage(conn_));
    }
    return {};
  }

 private:
  struct Prepared {
    std::string name;
    std::list<std::string>::iterator age;  // position in `ages_`, most recent first
  };

  // The name `sql` is prepared under, preparing it now if need be; null when it is to run
  // unprepared (not a plain data statement, no room, or the server refused to prepare it:
  // running it unprepared then reports the reason).
  const std::string* prepare(std::string_view sql) {
    std::string key(sql);
    if (auto it = prepared_.find(key); it != prepared_.end()) {
      ages_.splice(ages_.begin(), ages_, it->second.age);
      return &it->second.name;
    }
    if (!plain_data_statement(sql)) return nullptr;
    if (prepared_.size() >= kPreparedStatements) {
      if (PQtransactionStatus(conn_) == PQTRANS_INERROR) return nullptr;
      auto oldest = prepared_.find(ages_.back());
      PGresult* dropped = PQexec(conn_, ("DEALLOCATE " + oldest->second.name).c_str());
      bool gone = PQresultStatus(dropped) == PGRES_COMMAND_OK;
      PQclear(dropped);
      if (!gone) return nullptr;
      prepared_.erase(oldest);
      ages_.pop_back();
    }
    std::string name = "bilvaro_" + std::to_string(++named_);
    PGresult* made = PQprepare(conn_, name.c_str(), number_placeholders(sql).c_str(), 0, nullptr);
    bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    PQclear(made);
    if (!ok) return nullptr;
    ages_.push_front(key);
    auto [it, added] = prepared_.emplace(std::move(key), Prepared{std::move(name), ages_.begin()});
    return &it->second.name;
  }

  // SELECT, INSERT, UPDATE, DELETE or WITH: statements whose plans are worth keeping.
  // Transaction control and the like run as they are.
  static bool plain_data_statement(std::string_view sql) {
    auto first = sql.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) return false;
    std::string word;
    for (std::size_t i = first; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i]));
         ++i) {
      word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i]))));
    }
    return word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" ||
           word == "WITH";
  }

  PGconn* conn_;
  std::unordered_map<std::string, Prepared> prepared_;
  std::list<std::string> ages_;
  std::uint64_t named_ = 0;
};

// PostgreSQL's notices about statements that went as meant ("relation ... already exists,
// skipping" from each start's migrations) are no news to an operator, and libpq would print
// them on stderr unasked: they are dropped. Warnings go to the log.
void receive_notice(void*, const PGresult* result) {
  const char* severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
  if (severity == nullptr || std::string_view(severity) != "WARNING") return;
  const char* message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
  log::error_in("postgres", std::string("warning: ") + (message ? message : ""));
}

}  // namespace

Result<std::unique_ptr<Connection>> open_postgres_connection(const std::string& url) {
  PGconn* conn = PQconnectdb(url.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    // The message names host and database but never the password.
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    return Error::internal("cannot connect to PostgreSQL: " + message);
  }
  PQsetErrorVerbosity(conn, PQERRORS_TERSE);
  PQsetNoticeReceiver(conn, receive_notice, nullptr);
  return std::unique_ptr<Connection>(std::make_unique<PostgresConnection>(conn));
}

}  // namespace bilvaro::store
