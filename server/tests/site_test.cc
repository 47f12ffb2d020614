/*
 * Builds a small site tree in a fresh temporary folder for each test and checks how
 * http::Site::serve resolves request paths inside it. Paths without an extension find an .html
 * file or a folder's index.html, and unknown paths fall back to the root index.html. A path that
 * climbs out of the root gets no response at all, so an empty result means forbidden, not missing.
 */
#include "http/site.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "util/crypto.h"

namespace bilvaro::http {
namespace {

namespace fs = std::filesystem;

class SiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("bilvaro-site-" + random_uuid());
    // The root is a subfolder, so secret.txt, written in base_, sits just outside it.
    root_ = base_ / "out";
    fs::create_directories(root_ / "app" / "ledger");
    fs::create_directories(root_ / "docs");
    write(root_ / "index.html", "home");
    write(root_ / "app.html", "app page");
    write(root_ / "app" / "ledger.html", "ledger page");
    write(root_ / "docs" / "index.html", "docs index");
    write(root_ / "invite.html", "invite page");
    write(root_ / "app" / "__next.!KGFwcCk.txt", "payload");
    write(root_ / "style.css", "body{}");
    write(base_ / "secret.txt", "outside the root");
    // A link inside the root that points at the file outside it.
    fs::create_symlink(base_ / "secret.txt", root_ / "link.txt");
  }
  void TearDown() override { fs::remove_all(base_); }
  // The temporary stream closes at the end of the statement, so the text is on disk before any
  // test reads it.
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

  std::optional<Response> get(const std::string& path) {
    Request r;
    r.method = "GET";
    r.path = path;
    // Makes a new Site for each call and sets only method and path on the request.
    return Site(root_).serve(r);
  }

  fs::path base_;
  fs::path root_;
};

TEST_F(SiteTest, ResolvesAddressesLikeTheDesktopHost) {
  struct Case {
    const char* path;
    const char* body;
    const char* type;
  };
  // "/app/" finds app.html even though an app folder exists, and "/docs" has no docs.html so it
  // finds docs/index.html. Under /invite, one extra segment still gives invite.html but two do
  // not. The content type follows the file's extension.
  const Case cases[] = {
      {"/", "home", "text/html; charset=utf-8"},
      {"/app", "app page", "text/html; charset=utf-8"},
      {"/app/", "app page", "text/html; charset=utf-8"},
      {"/app/ledger", "ledger page", "text/html; charset=utf-8"},
      {"/docs", "docs index", "text/html; charset=utf-8"},
      {"/app/__next.!KGFwcCk.txt", "payload", "text/plain; charset=utf-8"},
      {"/style.css", "body{}", "text/css; charset=utf-8"},
      {"/invite/KONG2026", "invite page", "text/html; charset=utf-8"},  // code in the path
      {"/invite", "invite page", "text/html; charset=utf-8"},
      {"/invite/KONG2026/more", "home", "text/html; charset=utf-8"},
      {"/no/such/page", "home", "text/html; charset=utf-8"},  // "/index.html" last
  };
  for (const auto& c : cases) {
    auto r = get(c.path);
    ASSERT_TRUE(r.has_value()) << c.path;
    EXPECT_EQ(r->body, c.body) << c.path;
    EXPECT_EQ(r->header("content-type"), c.type) << c.path;
  }
}

TEST_F(SiteTest, NeverReadsOutsideTheRoot) {
  // Climbing with ".." yields no response, unlike an unknown path, which falls back to home.
  EXPECT_FALSE(get("/../secret.txt").has_value());
  EXPECT_FALSE(get("/app/../../secret.txt").has_value());
  // A symlink leading out of the root is skipped like a missing file.
  auto linked = get("/link.txt");
  ASSERT_TRUE(linked.has_value());
  EXPECT_EQ(linked->body, "home");
}

TEST_F(SiteTest, WithoutARootServesNothing) {
  Request r;
  r.method = "GET";
  r.path = "/";
  // With no root folder, even "/" gives nothing rather than a fallback page.
  EXPECT_FALSE(Site(base_ / "missing").serve(r).has_value());
}

}  // namespace
}  // namespace bilvaro::http
