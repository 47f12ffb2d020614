// PostgreSQL connections through libpq. Parameters are sent separately from the SQL
// (PQexecParams), in text form; the server infers their types from the statement.
#include <libpq-fe.h>

#include "store/database.h"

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
  explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
  ~PostgresConnection() override { PQfinish(conn_); }

  bool reconnect_if_broken() override {
    if (PQstatus(conn_) == CONNECTION_OK) return false;
    PQreset(conn_);
    return PQstatus(conn_) == CONNECTION_OK;
  }

  Result<Rows> query(std::string_view sql, const Params& params) override {
    std::string text = number_placeholders(sql);
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    PGresult* result = PQexecParams(conn_, text.c_str(), static_cast<int>(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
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
  PGconn* conn_;
};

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
  return std::unique_ptr<Connection>(std::make_unique<PostgresConnection>(conn));
}

}  // namespace bilvaro::store
