// The route table through the real router on SQLite, without sockets: every row is answered
// by its own handler and named by its pattern, every other method at its path is refused
// with 405 and the row's methods in Allow, and any path falls under one fixed list of labels.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <map>

#include "auth/password.h"
#include "fx/rates.h"
#include "routes/router.h"
#include "util/crypto.h"

namespace bilvaro::routes {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

constexpr char kApiKey[] = "bv_routes_test_publishable_key_0123456789abc";

TEST(RoutePatterns, EveryPathFallsUnderOneOfAFixedList) {
  const auto& names = labels();
  auto route = [&](std::string_view path) { return names.at(label_of(path)); };
  struct Case {
    std::string_view path;
    std::string_view pattern;
  };
  for (const auto& c : std::vector<Case>{
           {"/healthz", "/healthz"},
           {"/auth/v1/token", "/auth/v1/token"},
           {"/auth/v1/.well-known/jwks.json", "/auth/v1/.well-known/jwks.json"},
           {"/auth/v1/admin/users", "/auth/v1/*"},
           {"/auth/v1", "/auth/v1/*"},
           {"/api/v2/entries", "/api/v2/entries"},
           // A named segment wins over a variable one in the same place.
           {"/api/v2/entries/restore", "/api/v2/entries/restore"},
           {"/api/v2/entries/0a6f1c52-7d1e-4c55-9d7b-3a1f0e9b2c44", "/api/v2/entries/{id}"},
           {"/api/v2/entries/", "/api/v2/*"},
           {"/api/v2/months/2026-12", "/api/v2/months/{month}"},
           {"/api/v2/categories/x%2Fy/merge", "/api/v2/categories/{id}/merge"},
           {"/api/v2/briefings/b1/feedback/extra", "/api/v2/*"},
           {"/api/v2/briefings/b1/actions/budget%2Fcafe/done",
            "/api/v2/briefings/{id}/actions/{actionId}/done"},
           {"/api/v2/briefings/b1/actions/a/done/extra", "/api/v2/*"},
           {"/api/v2/briefings/b1/actions//done", "/api/v2/*"},
           {"/api/v2/a/b/c/d/e/f/g/h", "/api/v2/*"},
           {"/api/v20/entries", "site"},
           {"/", "site"},
           {"/invite/ABC123", "site"},
           {"-", "other"},
           {"", "other"},
       }) {
    EXPECT_EQ(route(c.path), c.pattern) << c.path;
  }
  // Every route stands under its own pattern and names the methods it serves; the
  // catch-alls (the last four) serve none of their own.
  for (std::size_t i = 0; i + 4 < names.size(); ++i) {
    std::string path = names[i];
    for (auto open = path.find('{'); open != std::string::npos; open = path.find('{'))
      path.replace(open, path.find('}', open) - open + 1, "x1");
    EXPECT_EQ(label_of(path), i) << path;
    std::string methods = allowed_methods(i);
    EXPECT_FALSE(methods.empty()) << names[i];
    EXPECT_EQ(methods.find("GET") != methods.npos, methods.find("HEAD") != methods.npos)
        << names[i];
  }
  for (std::size_t i = names.size() - 4; i < names.size(); ++i)
    EXPECT_EQ(allowed_methods(i), "") << names[i];
}

// A server's request handling in one process: the authentication service with a publishable
// key, the household API, no site.
class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(auth::init_password_hashing());
    dir_ = fs::temp_directory_path() / ("bilvaro-routes-" + random_uuid());
    fs::create_directories(dir_);
    auto db = store::open_database((dir_ / "routes.db").string(), 2);
    ASSERT_TRUE(db.ok()) << db.error().message;
    db_ = std::move(*db);
    ASSERT_TRUE(fx::seed_default_rates(*db_).ok());
    tokens_ = std::make_unique<auth::TokenIssuer>("routes-test-secret-0123456789abcdef",
                                                  "http://routes.test/auth/v1");
    auth_ = std::make_unique<auth::AuthService>(
        auth::AuthSettings{"http://routes.test", "http://routes.test", {}, kApiKey, {}}, *db_,
        *tokens_, google_, mailer_);
    verifier_ = std::make_unique<api::Verifier>(*tokens_, *db_, api::Sessions::kOwn);
    api_ = std::make_unique<api::Api>(*db_, *verifier_);
    router_ = std::make_unique<Router>(*db_, auth_.get(), *api_, site_, std::vector<std::string>{});
  }
  void TearDown() override {
    router_.reset();
    api_.reset();
    auth_.reset();
    db_.reset();
    fs::remove_all(dir_);
  }

  http::Response send(const std::string& method, const std::string& target,
                      const std::string& token, std::string body = "{}") {
    http::Request r;
    r.method = method;
    r.target = target;
    r.path = target.substr(0, target.find('?'));
    if (target.find('?') != std::string::npos) r.query = target.substr(target.find('?') + 1);
    r.headers = {{"apikey", kApiKey}, {"content-type", "application/json"}};
    if (!token.empty()) r.headers.emplace_back("authorization", "Bearer " + token);
    if (method != "GET" && method != "HEAD") r.body = std::move(body);
    r.remote_address = "127.0.0.1";
    return router_->handle(r);
  }
  // The access token of a new account, signed up (and in) through the router.
  std::string new_account() {
    auto r = send("POST", "/auth/v1/signup", "",
                  R"({"email":")" + random_uuid() + R"(@routes.test","password":"routes-pass-1"})");
    EXPECT_EQ(r.status, 200) << r.body;
    return std::string(json::parse(r.body).at("access_token").as_string());
  }

  fs::path dir_;
  std::unique_ptr<store::Database> db_;
  std::unique_ptr<auth::TokenIssuer> tokens_;
  auth::GoogleVerifier google_{"http://127.0.0.1:9/certs", {}};
  auth::Mailer mailer_{auth::SmtpSettings{}};
  std::unique_ptr<auth::AuthService> auth_;
  std::unique_ptr<api::Verifier> verifier_;
  std::unique_ptr<api::Api> api_;
  http::Site site_{""};
  std::unique_ptr<Router> router_;
};

// Whether the answer is one the router gives for want of a route, not one of a handler.
bool refused_by_router(const http::Response& r) {
  if (r.status == 405) return true;
  return r.status == 404 && (r.body.find("No such endpoint") != std::string::npos ||
                             r.body.find(R"("code":"not_found")") != std::string::npos);
}

TEST_F(RouterTest, EveryRowIsAnsweredByItsHandlerAndOtherMethodsAre405WithAllow) {
  std::string householder = new_account();
  ASSERT_EQ(send("POST", "/api/v2/household", householder, R"({"name":"루트"})").status, 200);
  // The methods each pattern serves, from the rows themselves.
  std::map<std::string_view, std::vector<std::string_view>> served;
  for (const Route& row : table()) served[row.pattern].push_back(row.method);

  for (const Route& row : table()) {
    std::string path(row.pattern);
    for (auto open = path.find('{'); open != std::string::npos; open = path.find('{')) {
      bool month = path.compare(open, 7, "{month}") == 0;
      path.replace(open, path.find('}', open) - open + 1, month ? "2026-11" : random_uuid());
    }
    SCOPED_TRACE(std::string(row.method) + " " + path);
    EXPECT_EQ(labels()[label_of(path)], row.pattern);
    // What ends the account or its session gets an account of its own.
    bool ends =
        (row.method == "DELETE" && row.pattern == "/api/v2/me") || row.pattern == "/auth/v1/logout";
    auto r = send(std::string(row.method), path, ends ? new_account() : householder);
    EXPECT_FALSE(refused_by_router(r)) << r.status << " " << r.body;
    EXPECT_NE(r.status, 401) << r.body;
    if (row.method == "GET") {
      auto head = send("HEAD", path, householder);
      EXPECT_FALSE(refused_by_router(head)) << head.status << " " << head.body;
    }

    if (row.method != served[row.pattern].front()) continue;  // the other methods once a path
    const auto& methods = served[row.pattern];
    std::string allow;
    for (auto m : methods)
      allow += (allow.empty() ? "" : ", ") + std::string(m) + (m == "GET" ? ", HEAD" : "");
    std::vector<std::string> others;
    for (std::string m : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) {
      bool get = std::find(methods.begin(), methods.end(), "GET") != methods.end();
      bool takes =
          std::find(methods.begin(), methods.end(), m) != methods.end() || (m == "HEAD" && get);
      // OPTIONS is the CORS preflight everywhere but on the operational paths.
      if (!takes && (m != "OPTIONS" || path.ends_with("z"))) others.push_back(m);
    }
    for (const auto& m : others) {
      auto refused = send(m, path, householder);
      EXPECT_EQ(refused.status, 405) << m << ": " << refused.body;
      EXPECT_EQ(refused.header("Allow").value_or(""), allow) << m;
    }
  }
}

TEST_F(RouterTest, EachFamilyAnswersUnknownPathsAndMethodsInItsOwnShape) {
  std::string token = new_account();
  struct Case {
    std::string method, path;
    int status;
    std::string body_has;
  };
  for (const auto& c : std::vector<Case>{
           {"POST", "/healthz", 405, R"({"status":"method not allowed"})"},
           {"GET", "/readyz", 200, R"({"status":"ready"})"},
           {"GET", "/auth/v1/admin/users", 404, R"("error_code":"not_found")"},
           {"PUT", "/auth/v1/token", 405, R"("error_code":"method_not_allowed")"},
           {"GET", "/api/v2/nothing", 404, R"({"success":false,"error":{"code":"NOT_FOUND")"},
           {"PUT", "/api/v2/me", 405, R"("code":"METHOD_NOT_ALLOWED")"},
           // Without a household, its records are refused before any method check.
           {"GET", "/api/v2/entries", 409, R"("code":"NO_HOUSEHOLD")"},
           {"PUT", "/api/v2/fixed", 409, R"("code":"NO_HOUSEHOLD")"},
           // ... but the household itself is not: it is made with POST.
           {"GET", "/api/v2/household", 405, R"("code":"METHOD_NOT_ALLOWED")"},
           {"POST", "/api/v2/entries/restore/x", 409, R"("code":"NO_HOUSEHOLD")"},
           {"POST", "/api/v2/me/x", 404, "No such endpoint"},
       }) {
    auto r = send(c.method, c.path, token);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << ": " << r.body;
    EXPECT_NE(r.body.find(c.body_has), std::string::npos)
        << c.method << " " << c.path << ": " << r.body;
  }
  // The household API verifies the caller before it looks for the route.
  EXPECT_EQ(send("GET", "/api/v2/nothing", "").status, 401);
  // The auth service asks for its key first; the mail link and the key set need none.
  http::Request keyless;
  keyless.method = "GET";
  keyless.remote_address = "127.0.0.1";
  for (auto [path, status] :
       std::vector<std::pair<std::string, int>>{{"/auth/v1/health", 401},
                                                {"/auth/v1/nothing", 401},
                                                {"/auth/v1/.well-known/jwks.json", 200},
                                                {"/auth/v1/verify", 303}}) {
    keyless.path = path;
    EXPECT_EQ(router_->handle(keyless).status, status) << path;
  }
}

}  // namespace
}  // namespace bilvaro::routes
