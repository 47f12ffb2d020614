// The request bodies of every endpoint, through the server's real router, authentication
// service and household API on an SQLite database in a temporary folder. A fixture made
// with the same handlers gives two partners of one household, an account without one, and
// an entry, a category and a fixed cost to name in paths.
//
// Input: the first byte picks the endpoint, the second the caller; the rest is the body
// (for GET, the query). The last endpoint reads "METHOD /path" from the first line, so
// routing itself is fuzzed too. Every answer must be the route family's JSON shape and
// never a 5xx: a bad body is the client's fault and must be told as such.
//
// Deleting an account and signing out are left out: either would end the fixture's
// sessions and leave every later input an unauthorised no-op.
#include <sys/stat.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/api.h"
#include "auth/google.h"
#include "auth/mailer.h"
#include "auth/password.h"
#include "auth/service/service.h"
#include "auth/tokens.h"
#include "fx/rates.h"
#include "http/site.h"
#include "routes/router.h"
#include "store/database.h"

namespace {

using namespace bilvaro;
namespace json = boost::json;

constexpr std::string_view kApiKey = "bv_fuzz_publishable_key_0123456789abcdefghijk";

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_api_json: %s\n", what.c_str());
  std::abort();
}

struct World {
  std::filesystem::path folder;
  std::unique_ptr<store::Database> db;
  std::unique_ptr<auth::TokenIssuer> tokens;
  std::unique_ptr<auth::GoogleVerifier> google;
  std::unique_ptr<auth::Mailer> mailer;
  std::unique_ptr<auth::AuthService> auth;
  std::unique_ptr<api::Verifier> verifier;
  std::unique_ptr<api::Api> api;
  std::unique_ptr<http::Site> site;
  std::unique_ptr<routes::Router> router;
  std::string tokens_of[3];  // partner A, partner B, an account without a household
  std::string refresh_of[3];
  std::string entry_id, category_id, fixed_id;
};

World* world = nullptr;

http::Response send(const std::string& method, const std::string& target, std::string body,
                    int caller) {
  http::Request r;
  r.method = method;
  r.target = target;
  auto q = target.find('?');
  r.path = target.substr(0, q);
  if (q != std::string::npos) r.query = target.substr(q + 1);
  r.headers = {{"apikey", std::string(kApiKey)}, {"content-type", "application/json"}};
  if (caller >= 0 && !world->tokens_of[caller].empty()) {
    r.headers.emplace_back("authorization", "Bearer " + world->tokens_of[caller]);
  }
  r.body = std::move(body);
  r.remote_address = "127.0.0.1";
  return world->router->handle(r);
}

json::value must_ok(const http::Response& response, const char* what) {
  std::error_code ec;
  auto v = json::parse(response.content(), ec);
  if (ec || response.status >= 300) {
    broken(std::string("fixture step failed: ") + what + ": " + std::string(response.content()));
  }
  return v;
}

void build_world() {
  if (!auth::init_password_hashing()) broken("libsodium failed to start");
  world = new World;
  char name[] = "/tmp/bilvaro-fuzz-api.XXXXXX";
  if (!::mkdtemp(name)) broken("no temporary folder");
  world->folder = name;
  std::atexit([] { std::filesystem::remove_all(world->folder); });
  auto db = store::open_database((world->folder / "bilvaro.db").string(), 2);
  if (!db) broken(db.error().message);
  world->db = std::move(*db);
  if (auto st = fx::seed_default_rates(*world->db); !st) broken(st.error().message);
  world->tokens = std::make_unique<auth::TokenIssuer>("fuzz-secret-fuzz-secret-fuzz-secret-0123",
                                                      "http://fuzz.test/auth/v1");
  world->google = std::make_unique<auth::GoogleVerifier>("http://127.0.0.1:9/certs",
                                                         std::vector<std::string>{});
  world->mailer = std::make_unique<auth::Mailer>(auth::SmtpSettings{});
  auth::AuthSettings settings{
      "http://fuzz.test", "http://fuzz.test", {"http://fuzz.test"}, std::string(kApiKey), {}};
  // Limits high enough that the fixture's and the inputs' sign-ups are read, not refused.
  settings.limits.signup_per_address = 1'000'000;
  settings.limits.signin_per_address = 1'000'000;
  settings.limits.per_email = 1'000'000;
  settings.limits.refresh_per_address = 1'000'000;
  settings.limits.verify_per_address = 1'000'000;
  world->auth = std::make_unique<auth::AuthService>(settings, *world->db, *world->tokens,
                                                    *world->google, *world->mailer);
  world->verifier =
      std::make_unique<api::Verifier>(*world->tokens, *world->db, api::Sessions::kOwn);
  world->api = std::make_unique<api::Api>(*world->db, *world->verifier);
  world->site = std::make_unique<http::Site>("");
  world->router = std::make_unique<routes::Router>(*world->db, world->auth.get(), *world->api,
                                                   *world->site, std::vector<std::string>{});

  const char* emails[] = {"a@fuzz.test", "b@fuzz.test", "c@fuzz.test"};
  for (int i = 0; i < 3; ++i) {
    auto v = must_ok(
        send("POST", "/auth/v1/signup",
             R"({"email":")" + std::string(emails[i]) + R"(","password":"fuzz-pass-1"})", -1),
        "sign-up");
    world->tokens_of[i] = std::string(v.at("access_token").as_string());
    world->refresh_of[i] = std::string(v.at("refresh_token").as_string());
  }
  auto h =
      must_ok(send("POST", "/api/v2/household", R"({"name":"퍼즈","monthlyBudget":1000000})", 0),
              "household");
  std::string code(h.at("data").at("inviteCode").as_string());
  must_ok(send("POST", "/api/v2/household/join", R"({"inviteCode":")" + code + "\"}", 1), "join");
  auto e = must_ok(send("POST", "/api/v2/entries",
                        R"({"kind":"expense","name":"점심","amount":12000,"currency":"KRW",)"
                        R"("ownerId":null,"date":"2026-11-03","clientId":"fuzz-1"})",
                        0),
                   "entry");
  world->entry_id = std::string(e.at("data").at("id").as_string());
  auto c = must_ok(send("POST", "/api/v2/categories", R"({"name":"퍼즈 분류"})", 0), "category");
  world->category_id = std::string(c.at("data").at("id").as_string());
  auto f = must_ok(send("POST", "/api/v2/fixed",
                        R"({"name":"구독","amount":9.99,"currency":"USD","frequency":"monthly",)"
                        R"("day":3,"ownerId":null,"categoryId":null,"autoRecord":false})",
                        0),
                   "fixed cost");
  world->fixed_id = std::string(f.at("data").at("id").as_string());
}

struct Endpoint {
  const char* method;
  const char* path;  // "{e}", "{c}", "{f}" stand for the fixture's entry, category, fixed cost
};

const Endpoint kEndpoints[] = {
    {"GET", "/api/v2/me"},
    {"PATCH", "/api/v2/me"},
    {"PATCH", "/api/v2/me/notification-prefs"},
    {"POST", "/api/v2/household"},
    {"PATCH", "/api/v2/household"},
    {"POST", "/api/v2/household/join"},
    {"GET", "/api/v2/entries"},
    {"POST", "/api/v2/entries"},
    {"PATCH", "/api/v2/entries"},
    {"DELETE", "/api/v2/entries"},
    {"POST", "/api/v2/entries/restore"},
    {"GET", "/api/v2/entries/presets"},
    {"PATCH", "/api/v2/entries/{e}"},
    {"GET", "/api/v2/months/2026-11"},
    {"GET", "/api/v2/categories"},
    {"POST", "/api/v2/categories"},
    {"PUT", "/api/v2/categories/order"},
    {"PATCH", "/api/v2/categories/{c}"},
    {"POST", "/api/v2/categories/{c}/merge"},
    {"GET", "/api/v2/fixed"},
    {"POST", "/api/v2/fixed"},
    {"PATCH", "/api/v2/fixed/{f}"},
    {"GET", "/api/v2/notifications"},
    {"POST", "/api/v2/notifications/read"},
    {"GET", "/api/v2/briefings"},
    {"POST", "/auth/v1/signup"},
    {"POST", "/auth/v1/token?grant_type=password"},
    {"POST", "/auth/v1/token?grant_type=refresh_token"},
    {"POST", "/auth/v1/token?grant_type=pkce"},
    {"POST", "/auth/v1/token?grant_type=id_token"},
    {"GET", "/auth/v1/user"},
    {"GET", "/auth/v1/verify"},
    {nullptr, nullptr},  // method and path from the input's first line
};
constexpr std::size_t kCount = sizeof kEndpoints / sizeof kEndpoints[0];

std::string with_ids(std::string path) {
  const std::pair<const char*, const std::string*> ids[] = {
      {"{e}", &world->entry_id}, {"{c}", &world->category_id}, {"{f}", &world->fixed_id}};
  for (const auto& [mark, id] : ids) {
    if (auto at = path.find(mark); at != std::string::npos) path.replace(at, 3, *id);
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  build_world();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const Endpoint& endpoint = kEndpoints[data[0] % kCount];
  int caller = data[1] % 4 == 3 ? -1 : data[1] % 4;  // -1: no token at all
  std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string method, target, body;
  if (endpoint.method == nullptr) {
    auto nl = rest.find('\n');
    std::string line = rest.substr(0, nl);
    body = nl == std::string::npos ? "" : rest.substr(nl + 1);
    auto space = line.find(' ');
    if (space == std::string::npos) return 0;
    method = line.substr(0, space);
    target = line.substr(space + 1);
    if (target.empty() || target[0] != '/') return 0;
    // Leaving the account or its sessions would end the fixture (see above).
    if (method == "DELETE" && target.rfind("/api/v2/me", 0) == 0) return 0;
    if (target.rfind("/auth/v1/logout", 0) == 0) return 0;
  } else {
    method = endpoint.method;
    target = with_ids(endpoint.path);
    if (method == "GET") {
      target += (target.find('?') == std::string::npos ? "?" : "&") + rest;
    } else {
      body = rest;
    }
  }
  auto response = send(method, target, body, caller);
  static const bool trace = std::getenv("FUZZ_TRACE") != nullptr;  // replaying a corpus by hand
  if (trace) std::fprintf(stderr, "%s %s -> %d\n", method.c_str(), target.c_str(), response.status);
  std::string path = target.substr(0, target.find('?'));
  if (response.status >= 500) {
    broken(method + " " + target + " answered " + std::to_string(response.status) + ": " +
           std::string(response.content()) + "\n--- body ---\n" + body);
  }
  if (routes::under(path, "/api/v2")) {
    std::error_code ec;
    auto v = json::parse(response.content(), ec);
    if (ec || !v.is_object() || !v.as_object().contains("success")) {
      broken(method + " " + target + ": not the envelope: " + std::string(response.content()));
    }
    bool success = v.as_object().at("success") == true;
    if (success != (response.status < 300)) broken("envelope success disagrees with the status");
  }
  return 0;
}
