/*
 * Tests Site, which answers a GET by mapping its percent-encoded path onto files below a root
 * folder, and inline_script_hashes, whose hashes appear in a page's content security policy.
 * Before each test the SiteTest fixture builds a fresh tree under the temp folder: pages, a script
 * chunk, a 404 page, and a file outside the root reached through a symlink. After the test it
 * deletes that tree. Each get call builds a new Site over the root, so files a test writes first
 * are in place. An empty optional means no file is served.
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
    // A random suffix keeps concurrent runs from sharing one folder.
    base_ = fs::temp_directory_path() / ("bilvaro-site-" + random_uuid());
    root_ = base_ / "out";
    fs::create_directories(root_ / "app" / "ledger");
    fs::create_directories(root_ / "docs");
    write(root_ / "index.html", "home");
    write(root_ / "app.html", "app page");
    write(root_ / "app" / "ledger.html", "ledger page");
    write(root_ / "docs" / "index.html", "docs index");
    write(root_ / "invite.html", "invite page");
    write(root_ / "404.html", "not found page");
    // A name with '!' and a second dot, still served as plain text.
    write(root_ / "app" / "__next.!KGFwcCk.txt", "payload");
    write(root_ / "style.css", "body{}");
    // The bracketed folder name is asked for through %5B and %5D in the request path.
    fs::create_directories(root_ / "_next" / "static" / "chunks" / "[code]");
    write(root_ / "_next" / "static" / "chunks" / "[code]" / "page.js", "chunk");
    write(root_ / "a b.txt", "spaced");
    // secret.txt lies beside the root, not in it; link.txt inside the root points to it, for the
    // escape tests.
    write(base_ / "secret.txt", "outside the root");
    fs::create_symlink(base_ / "secret.txt", root_ / "link.txt");
  }
  // Removing base_ clears the root and the outside file together.
  void TearDown() override { fs::remove_all(base_); }
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

  std::optional<Response> get(const std::string& path) {
    Request r;
    r.method = "GET";
    r.path = path;
    return Site(root_).serve(r);
  }

  fs::path base_;
  fs::path root_;
};

TEST_F(SiteTest, ResolvesAddressesLikeTheDesktopHostButAnswersUnknownOnesWith404) {
  struct Case {
    const char* path;
    const char* body;
    const char* type;
    // Defaults to 200, so only the not-found cases state a status.
    int status = 200;
  };
  // /404 names the page and so comes back with 200; /invite takes one extra segment but not two.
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
      {"/invite/KONG2026/more", "not found page", "text/html; charset=utf-8", 404},
      {"/no/such/page", "not found page", "text/html; charset=utf-8", 404},
      {"/App", "not found page", "text/html; charset=utf-8", 404},  // exact letter case
      {"/404", "not found page", "text/html; charset=utf-8"},       // asked for by name
      // The path arrives percent-encoded; each segment is decoded on its own.
      {"/app/%6Cedger", "ledger page", "text/html; charset=utf-8"},
      {"/_next/static/chunks/%5Bcode%5D/page.js", "chunk", "text/javascript; charset=utf-8"},
      {"/a%20b.txt", "spaced", "text/plain; charset=utf-8"},
  };
  for (const auto& c : cases) {
    auto r = get(c.path);
    // ASSERT ends the test at the first case without an answer, so the lines below never read an
    // empty optional.
    ASSERT_TRUE(r.has_value()) << c.path;
    EXPECT_EQ(r->body, c.body) << c.path;
    EXPECT_EQ(r->header("content-type"), c.type) << c.path;
    EXPECT_EQ(r->status, c.status) << c.path;
  }
}

TEST_F(SiteTest, AMissingScriptIsNotCachedAsImmutable) {
  auto found = get("/_next/static/chunks/%5Bcode%5D/page.js");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->header("cache-control"), "public, max-age=31536000, immutable");
  // A missing chunk still gets the 404 page, but with no-cache, so the not-found answer is not
  // kept for a year like a found chunk.
  auto missing = get("/_next/static/chunks/gone.js");
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->header("cache-control"), "no-cache");
}

TEST_F(SiteTest, TheServiceWorkerIsAScriptCheckedAgainOnEveryUpdate) {
  write(root_ / "sw.js", "self.x=1");
  write(root_ / "manifest.webmanifest", "{}");
  auto worker = get("/sw.js");
  ASSERT_TRUE(worker.has_value());
  EXPECT_EQ(worker->status, 200);
  EXPECT_EQ(worker->header("content-type"), "text/javascript; charset=utf-8");
  // Unlike the chunks, sw.js is sent with no-cache.
  EXPECT_EQ(worker->header("cache-control"), "no-cache");
  auto manifest = get("/manifest.webmanifest");
  ASSERT_TRUE(manifest.has_value());
  EXPECT_EQ(manifest->header("content-type"), "application/manifest+json");
}

TEST_F(SiteTest, WithoutANotFoundPageAnUnknownAddressGetsNoFile) {
  fs::remove(root_ / "404.html");
  // With no 404.html an unknown path gets no answer at all, while known files are still served.
  EXPECT_FALSE(get("/no/such/page").has_value());
  EXPECT_EQ(get("/")->body, "home");
}

TEST_F(SiteTest, NeverReadsOutsideTheRoot) {
  // Dot segments, raw or encoded, an encoded slash or backslash inside a segment, an encoded NUL
  // and a malformed escape are all refused outright, with no 404 page.
  for (const char* path : {"/../secret.txt", "/app/../../secret.txt", "/%2E%2E/secret.txt",
                           "/app/%2e%2e/%2e%2e/secret.txt", "/app%2F..%2F..%2Fsecret.txt",
                           "/..%5Csecret.txt", "/app/ledger%00.html", "/%zz"}) {
    EXPECT_FALSE(get(path).has_value()) << path;
  }
  // A symlink leading out of the root is skipped like a missing file.
  auto linked = get("/link.txt");
  // The symlink counts as missing, so unlike the paths above it gets the 404 page.
  ASSERT_TRUE(linked.has_value());
  EXPECT_EQ(linked->status, 404);
  EXPECT_EQ(linked->body, "not found page");
}

TEST_F(SiteTest, AnswersForbidFramingAndRunOnlyThePagesOwnScripts) {
  // Two inline scripts share the text alert(1). One tag is upper case, has a quoted '>' in an
  // attribute and a space before '>' in its closing tag. One script loads by src, and <scripts> is
  // no script tag.
  write(root_ / "index.html",
        "<html><head><script>alert(1)</script><SCRIPT type=\"text/x\" data-x=\">\">b</script >"
        "<script src=\"/_next/static/chunks/main.js\" async=\"\"></script>"
        "<script>alert(1)</script><scripts>not a script</scripts></head></html>");
  auto page = get("/");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->header("x-frame-options"), "DENY");
  EXPECT_EQ(page->header("referrer-policy"), "strict-origin-when-cross-origin");
  std::string csp(page->header("content-security-policy").value_or(""));
  // Each inline script once by its hash; the external one is allowed by origin, not hash.
  EXPECT_EQ(inline_script_hashes(page->body),
            (std::vector<std::string>{"sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI=",
                                      "sha256-PiPoFgA5WUoziU9lZOGxNIu9egCI1CxKy3PurtWcAJ0="}));
  // The hashes follow 'self' and the sign-in client origin, in the order inline_script_hashes gave
  // them.
  EXPECT_NE(csp.find("script-src 'self' https://accounts.google.com/gsi/client "
                     "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI=' "
                     "'sha256-PiPoFgA5WUoziU9lZOGxNIu9egCI1CxKy3PurtWcAJ0=';"),
            std::string::npos)
      << csp;
  for (const char* directive : {"frame-ancestors 'none'", "object-src 'none'", "base-uri 'self'",
                                "default-src 'self'", "worker-src 'self'", "manifest-src 'self'"}) {
    EXPECT_NE(csp.find(directive), std::string::npos) << directive;
  }
  EXPECT_EQ(csp.find("unsafe-eval"), std::string::npos);
  // Other files carry the headers too (an SVG may hold scripts), with no hashes.
  auto style = get("/style.css");
  ASSERT_TRUE(style.has_value());
  EXPECT_EQ(style->header("x-frame-options"), "DENY");
  EXPECT_EQ(std::string(style->header("content-security-policy").value_or("")).find("sha256-"),
            std::string::npos);
  // Origins the pages call elsewhere join connect-src.
  Request r;
  r.method = "GET";
  r.path = "/";
  // The second constructor argument adds origins to the end of connect-src.
  auto elsewhere = Site(root_, {"https://api.example.com"}).serve(r);
  ASSERT_TRUE(elsewhere.has_value());
  EXPECT_NE(
      std::string(elsewhere->header("content-security-policy").value_or(""))
          .find("connect-src 'self' https://accounts.google.com/gsi/ https://api.example.com;"),
      std::string::npos);
}

TEST(InlineScripts, HashTheTextUpToTheClosingTag) {
  // Quotes in attributes may hold '>', and "</scr" + "ipt>" inside a string is no end.
  EXPECT_EQ(inline_script_hashes("<script nonce='a>b'>\n  x = \"</scr\" + \"ipt>\";\n</script>"),
            std::vector<std::string>{"sha256-V4ynaWNueO2ule/ibEOVa/w38m5+YsJ0e58Y2BedhoI="});
  // Without a closing tag nothing is hashed, whether or not the tag has a src.
  EXPECT_TRUE(inline_script_hashes("<script>unterminated").empty());
  EXPECT_TRUE(inline_script_hashes("<script src=x.js>").empty());
}

TEST_F(SiteTest, WithoutARootServesNothing) {
  Request r;
  r.method = "GET";
  r.path = "/";
  // A root folder that does not exist serves nothing, not even /.
  EXPECT_FALSE(Site(base_ / "missing").serve(r).has_value());
}

}  // namespace
}  // namespace bilvaro::http
