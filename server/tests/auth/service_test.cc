// The authentication handlers without sockets, on SQLite: the time limits of codes and
// mail links, which the service tests cannot wait for, and a sign-up over an address that
// was never confirmed.
#include "auth/service/service.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <ctime>
#include <filesystem>

#include "auth/password.h"
#include "routes/router.h"
#include "util/crypto.h"

namespace bilvaro::auth {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

// A matching PKCE pair: codes and confirmations stored with kChallenge are redeemed with
// kVerifier.
constexpr char kVerifier[] = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
constexpr char kChallenge[] = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";

class AuthServiceTest : public ::testing::Test {
 protected:
  // Each test gets its own database file in a fresh temporary folder and a new ES256 signing key.
  // Rows are dated relative to now_, the wall clock at setup, since the service is given no clock
  // of its own.
  void SetUp() override {
    ASSERT_TRUE(init_password_hashing());
    dir_ = fs::temp_directory_path() / ("bilvaro-auth-" + random_uuid());
    fs::create_directories(dir_);
    auto db = store::open_database((dir_ / "auth.db").string(), 2);
    ASSERT_TRUE(db.ok()) << db.error().message;
    db_ = std::move(*db);
    tokens_ = std::make_unique<TokenIssuer>(*Jwk::generate_es256(), "http://test/auth/v1");
    AuthSettings settings{"http://test", "http://site.test", {}, "", {}};
    service_ = std::make_unique<AuthService>(settings, *db_, *tokens_, google_, mailer_);
    now_ = static_cast<std::int64_t>(std::time(nullptr));
  }
  // The service is dropped before the database it was given by reference, and the database is
  // closed before its folder is removed.
  void TearDown() override {
    service_.reset();
    db_.reset();
    fs::remove_all(dir_);
  }

  // Builds a request as the router would see it: path is the target up to '?', query is what
  // follows, and body is the serialized JSON. answer_auth is called directly, with no socket.
  http::Response post(const std::string& target, const json::object& body) {
    http::Request r;
    r.method = "POST";
    r.target = target;
    r.path = target.substr(0, target.find('?'));
    if (target.find('?') != std::string::npos) r.query = target.substr(target.find('?') + 1);
    r.headers = {{"content-type", "application/json;charset=UTF-8"}};
    r.body = json::serialize(body);
    r.remote_address = "127.0.0.1";
    return routes::answer_auth(*service_, r);
  }
  http::Response get(const std::string& path, const std::string& query) {
    http::Request r;
    r.method = "GET";
    r.path = path;
    r.query = query;
    r.remote_address = "127.0.0.1";
    return routes::answer_auth(*service_, r);
  }
  // Reads the code field of a JSON error body; at() throws if the body is not an object holding
  // code.
  static std::string code_of(const http::Response& r) {
    return std::string(json::parse(r.body).as_object().at("code").as_string());
  }
  // Inserts a user directly with email '<id>@example.com'. An empty hash stores NULL, and
  // confirmed sets email_confirmed_at to 1, otherwise NULL.
  std::string add_user(bool confirmed, const std::string& password_hash = "") {
    std::string id = random_uuid();
    auto r = db_->query(
        "INSERT INTO users (id, email, password_hash, email_confirmed_at, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, 1, 1)",
        {id, id + "@example.com", password_hash.empty() ? store::Value() : password_hash,
         confirmed ? store::Value("1") : store::Value()});
    EXPECT_TRUE(r.ok());
    return id;
  }
  // Only the SHA-256 hex of the token is stored, so the raw token is what the link carries;
  // with_challenge decides whether confirming leads on to a PKCE code.
  void add_confirmation(const std::string& user, const std::string& token, std::int64_t expires,
                        const std::string& password_hash, bool with_challenge) {
    auto r = db_->query(
        "INSERT INTO confirmations (token_hash, user_id, code_challenge, password_hash, "
        "redirect_to, expires_at) VALUES (?, ?, ?, ?, 'http://site.test/cb', ?)",
        {sha256_hex(token), user, with_challenge ? store::Value(kChallenge) : store::Value(),
         password_hash, std::to_string(expires)});
    ASSERT_TRUE(r.ok()) << r.error().message;
  }

  fs::path dir_;
  std::unique_ptr<store::Database> db_;
  std::unique_ptr<TokenIssuer> tokens_;
  GoogleVerifier google_{"http://127.0.0.1:9/certs", {}};
  Mailer mailer_{SmtpSettings{}};
  std::unique_ptr<AuthService> service_;
  std::int64_t now_ = 0;
};

TEST_F(AuthServiceTest, AnExpiredCodeIsRefusedAndUsedUp) {
  std::string user = add_user(true);
  // One code expired a second ago and one stays valid for five more minutes, both bound to
  // kChallenge.
  for (auto [code, expires] :
       {std::pair{"old-code", now_ - 1}, std::pair{"new-code", now_ + 300}}) {
    ASSERT_TRUE(db_->query("INSERT INTO auth_codes (code_hash, user_id, provider, code_challenge, "
                           "expires_at) VALUES (?, ?, 'email', ?, ?)",
                           {sha256_hex(code), user, kChallenge, std::to_string(expires)})
                    .ok());
  }
  auto expired = post("/auth/v1/token?grant_type=pkce",
                      {{"auth_code", "old-code"}, {"code_verifier", kVerifier}});
  EXPECT_EQ(expired.status, 400);
  EXPECT_EQ(code_of(expired), "flow_state_expired");
  // The refused expired code is deleted as well, so a second attempt finds no code at all.
  auto again = post("/auth/v1/token?grant_type=pkce",
                    {{"auth_code", "old-code"}, {"code_verifier", kVerifier}});
  EXPECT_EQ(code_of(again), "flow_state_not_found");
  auto fresh = post("/auth/v1/token?grant_type=pkce",
                    {{"auth_code", "new-code"}, {"code_verifier", kVerifier}});
  EXPECT_EQ(fresh.status, 200) << fresh.body;
}

TEST_F(AuthServiceTest, MailLinksExpireAndConfirmOnlyWhileValid) {
  std::string hash = *hash_password("pending-pw", {1, 8 * 1024 * 1024});
  std::string stale_user = add_user(false);
  // A link that expired one second ago redirects to its stored target with otp_expired in the
  // query and leaves the user unconfirmed.
  add_confirmation(stale_user, "stale-token", now_ - 1, hash, true);
  auto stale = get("/auth/v1/verify", "token=stale-token&type=signup");
  EXPECT_EQ(stale.status, 303);
  EXPECT_EQ(stale.header("location")->rfind("http://site.test/cb?", 0), 0u);
  EXPECT_NE(stale.header("location")->find("error_code=otp_expired"), std::string::npos);
  auto still = db_->query("SELECT email_confirmed_at FROM users WHERE id = ?", {stale_user});
  EXPECT_TRUE(still->is_null(0, 0));

  std::string user = add_user(false);
  // A valid link without a challenge confirms the user and redirects with no added query; the
  // stored password hash then signs in.
  add_confirmation(user, "good-token", now_ + 3600, hash, false);
  auto good = get("/auth/v1/verify", "token=good-token&type=signup");
  EXPECT_EQ(good.status, 303);
  EXPECT_EQ(good.header("location"), "http://site.test/cb");  // no challenge, no code
  auto signed_in = post("/auth/v1/token?grant_type=password",
                        {{"email", user + "@example.com"}, {"password", "pending-pw"}});
  EXPECT_EQ(signed_in.status, 200) << signed_in.body;
}

TEST_F(AuthServiceTest, SignUpWithoutMailClaimsAnAddressThatWasNeverConfirmed) {
  std::string hash = *hash_password("someone-elses", {1, 8 * 1024 * 1024});
  std::string user = add_user(false);
  add_confirmation(user, "their-token", now_ + 3600, hash, false);
  // Signing up again over the unconfirmed address takes over the same user id with the new
  // password; the pending hash from the confirmation stops working.
  auto r = post("/auth/v1/signup", {{"email", user + "@example.com"}, {"password", "mine-now"}});
  ASSERT_EQ(r.status, 200) << r.body;
  auto body = json::parse(r.body).as_object();
  EXPECT_EQ(body.at("user").as_object().at("id").as_string(), user);
  EXPECT_EQ(post("/auth/v1/token?grant_type=password",
                 {{"email", user + "@example.com"}, {"password", "someone-elses"}})
                .status,
            400);
  // The earlier pending link no longer sets its password.
  EXPECT_NE(get("/auth/v1/verify", "token=their-token&type=signup")
                .header("location")
                ->find("error_code=otp_expired"),
            std::string::npos);
  EXPECT_EQ(post("/auth/v1/token?grant_type=password",
                 {{"email", user + "@example.com"}, {"password", "mine-now"}})
                .status,
            200);
}

TEST_F(AuthServiceTest, ATokenCountsOnlyWithASessionOfItsOwnSubject) {
  std::string owner = add_user(true);
  std::string intruder = add_user(true);
  SessionGrant grant;
  // The session is created inside a transaction, and grant is copied out for the tokens below.
  ASSERT_TRUE(db_->transaction([&](store::Connection& c) -> Status {
                   auto g = service_->sessions().create(c, owner, "email", now_);
                   if (!g) return g.error();
                   grant = *g;
                   return {};
                 })
                  .ok());
  // Issues a fresh token that names the owner's session but any given subject, and sends it as a
  // bearer header.
  auto as = [&](const std::string& method, const std::string& path, const std::string& sub) {
    http::Request r;
    r.method = method;
    r.path = path;
    r.remote_address = "127.0.0.1";
    r.headers = {{"authorization",
                  "Bearer " + tokens_->issue({sub, "", grant.session_id, "email", 0}, now_)}};
    return routes::answer_auth(*service_, r);
  };
  // A token naming another account's session is refused, and cannot end that session.
  auto foreign = as("GET", "/auth/v1/user", intruder);
  EXPECT_EQ(foreign.status, 403);
  EXPECT_EQ(code_of(foreign), "session_not_found");
  // The intruder's logout is refused, so the owner's session still answers 200 below.
  EXPECT_EQ(as("POST", "/auth/v1/logout", intruder).status, 403);
  EXPECT_EQ(as("GET", "/auth/v1/user", owner).status, 200);
  EXPECT_EQ(as("POST", "/auth/v1/logout", owner).status, 204);
  // After the owner logs out, a token naming the same session is refused.
  EXPECT_EQ(as("GET", "/auth/v1/user", owner).status, 403);
}

TEST(Email, IsTrimmedLowerCasedAndValidated) {
  // Surrounding blanks are trimmed and the whole address is lower-cased.
  EXPECT_EQ(normalize_email("  Kim.Min@Example.COM "), "kim.min@example.com");
  // Refused: empty input, a missing or doubled @, an empty local or domain part, a domain with no
  // dot or a dot at either end, spaces, control characters and a stray '>'.
  for (const char* bad : {"", "plain", "@x.co", "a@", "a@b", "a@@b.co", "a b@c.co", "a@b.co>",
                          "a\r\n@b.co", "a@.co", "a@co."}) {
    EXPECT_FALSE(normalize_email(bad).has_value()) << bad;
  }
  // A 255-byte address is refused for its length alone.
  EXPECT_FALSE(normalize_email(std::string(250, 'a') + "@b.co").has_value());
}

}  // namespace
}  // namespace bilvaro::auth
