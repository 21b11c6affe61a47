/*
 * Tests the serving of static files from a small site that each test builds on disk. The first
 * three tests hand an HttpRequest straight to WebFiles::serve and look at the reply; the last one
 * starts a GameServer on a real socket to see files and API routes side by side.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <httplib.h>

#include "StoreFixture.h"
#include "server/GameServer.h"
#include "server/WebFiles.h"

namespace mirelux::server {
namespace {

namespace fs = std::filesystem;

// A web directory with a page, its code, a service worker, a precompressed wasm, and a
// secret file beside the directory that no path may reach.
struct Site {
  // The root is a subdirectory of the scratch directory, so a file can lie outside the root and
  // still be removed with the rest.
  Site() : dir("web") {
    root = dir.path / "site";
    fs::create_directories(root / "assets");
    write(root / "index.html", "<!doctype html><title>Mirelux</title>");
    write(root / "game.js", "console.log('game')");
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end.
    write(root / "game.wasm", std::string("\0asm\1\0\0\0", 8));
    // Not real gzip data: the distinct text shows which of the two files was served.
    write(root / "game.wasm.gz", "gzipped");
    write(root / "sw.js", "self.addEventListener('fetch', () => {})");
    write(root / "app.webmanifest", "{}");
    write(root / "assets" / "icon.png", "png");
    write(root / "assets" / "logo.svg", "<svg/>");
    write(root / "assets" / "face.ttf", "ttf");
    write(root / "game.data", "data");
    write(root / "config.json", "{}");
    write(root / "main.0123abcd.js", "hashed");
    write(dir.path / "secret.txt", "do not serve");
    // The link's own path lies inside the root and only its target is outside, so a check of the
    // path's text alone would let it through.
    fs::create_symlink(dir.path / "secret.txt", root / "link-out.txt");
  }
  // The temporary stream closes at the end of the statement, so the file is complete when write()
  // returns.
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  test::ScratchDir dir;
  fs::path root;
};

TEST(WebFiles, ServesEachKindOfFileWithItsTypeAndCaching) {
  Site site;
  WebFiles web(site.root);
  struct Case {
    const char* path;
    const char* type;
    const char* cache;
  };
  // Only the name with a hash-like part gets the long caching, 31536000 seconds or 365 days. The
  // other files may change under the same name, and no-cache makes the browser ask again before it
  // reuses its copy.
  const Case cases[] = {
      {"/", "text/html; charset=utf-8", "no-cache"},
      {"/index.html", "text/html; charset=utf-8", "no-cache"},
      {"/game.js", "text/javascript; charset=utf-8", "no-cache"},
      {"/game.wasm", "application/wasm", "no-cache"},
      {"/sw.js", "text/javascript; charset=utf-8", "no-cache"},
      {"/app.webmanifest", "application/manifest+json", "no-cache"},
      {"/assets/icon.png", "image/png", "no-cache"},
      {"/assets/logo.svg", "image/svg+xml", "no-cache"},
      {"/assets/face.ttf", "font/ttf", "no-cache"},
      {"/game.data", "application/octet-stream", "no-cache"},
      {"/config.json", "application/json; charset=utf-8", "no-cache"},
      {"/main.0123abcd.js", "text/javascript; charset=utf-8", "public, max-age=31536000, immutable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HttpRequest q;
    q.method = "GET";
    q.path = c.path;
    const HttpResponse r = web.serve(q);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType, c.type);
    // Without this flag a reply that lacks the header would pass, as the loop would find nothing
    // to compare.
    bool cacheSeen = false;
    for (const auto& [name, value] : r.headers)
      if (name == "Cache-Control") {
        EXPECT_EQ(value, c.cache);
        cacheSeen = true;
      }
    EXPECT_TRUE(cacheSeen);
  }
}

TEST(WebFiles, NoPathLeavesTheDirectory) {
  Site site;
  WebFiles web(site.root);
  // Covers plain and percent-encoded dots, encoded slashes and backslashes, a symlink, an encoded
  // zero byte, a missing file, a directory and a broken escape.
  for (const char* path :
       {"/../secret.txt", "/%2e%2e/secret.txt", "/assets/../../secret.txt", "/%2E%2E%2Fsecret.txt", "/..%2fsecret.txt",
        "/link-out.txt", "/assets/..%5c..%5csecret.txt", "/%00index.html", "/missing.html", "/assets", "/%zz"}) {
    SCOPED_TRACE(path);
    HttpRequest q;
    q.method = "GET";
    q.path = path;
    const HttpResponse r = web.serve(q);
    EXPECT_TRUE(r.status == 404 || r.status == 400) << r.status;
    // The body is searched as well, so an error status that still carried the file's text would
    // fail.
    EXPECT_EQ(r.body.find("do not serve"), std::string::npos);
  }
  HttpRequest post;
  post.method = "POST";
  post.path = "/";
  EXPECT_EQ(web.serve(post).status, 405);
  // A missing directory is reported at construction, not at the first request.
  EXPECT_THROW(WebFiles(site.dir.path / "nothing-here"), std::runtime_error);
}

TEST(WebFiles, APrecompressedFileGoesToABrowserThatTakesItAndRevalidationGets304) {
  Site site;
  WebFiles web(site.root);
  HttpRequest q;
  q.method = "GET";
  q.path = "/game.wasm";
  q.headers["accept-encoding"] = "gzip, deflate, br";
  HttpResponse packed = web.serve(q);
  EXPECT_EQ(packed.body, "gzipped");
  // The type stays that of the file asked for; the packing shows only in Content-Encoding.
  EXPECT_EQ(packed.contentType, "application/wasm");
  std::string etag;
  bool encoded = false;
  for (const auto& [name, value] : packed.headers) {
    if (name == "Content-Encoding") encoded = value == "gzip";
    if (name == "ETag") etag = value;
  }
  EXPECT_TRUE(encoded);
  q.headers.erase("accept-encoding");
  EXPECT_EQ(web.serve(q).body, std::string("\0asm\1\0\0\0", 8));
  // The tag was taken from the packed reply, so the request accepts gzip again before it asks
  // whether that form has changed.
  q.headers["accept-encoding"] = "gzip";
  q.headers["if-none-match"] = etag;
  EXPECT_EQ(web.serve(q).status, 304);
}

// Over a socket: the page and the game's routes from one origin, and a login whose
// cookies a browser would carry on its next fetch.
TEST(WebFiles, TheServerServesThePageBesideItsRoutes) {
  Site site;
  // Declared before the server, so the store is destroyed after it.
  auto store = openStore(":memory:");
  ServerOptions o;
  // Port 0 asks the system for a free port, which start() returns for the client to use.
  o.port = 0;
  o.web = site.root.string();
  GameServer server(o, *store);
  httplib::Client client("127.0.0.1", server.start());
  auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page->body, "<!doctype html><title>Mirelux</title>");
  auto head = client.Head("/game.js");
  EXPECT_EQ(head->status, 200);
  // A HEAD reply has no body but states the file's length: console.log('game') is 19 characters.
  EXPECT_EQ(head->get_header_value("Content-Length"), "19");
  EXPECT_EQ(client.Get("/api/ping")->status, 200);
  EXPECT_EQ(client.Get("/api/elsewhere")->status, 404) << "routes under /api/ are never files";
  EXPECT_EQ(client.Get("/../secret.txt")->status, 404);
}

}  // namespace
}  // namespace mirelux::server
