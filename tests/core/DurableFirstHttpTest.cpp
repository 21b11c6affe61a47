// Posts wait until the game's files are kept for good (in the browser: copied to
// IndexedDB), so the server never hears of a change a closed tab could still lose.
#include "core/DurableFirstHttp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeHttp.h"

namespace mirelux {
namespace {

Http::FormPost postTo(const std::string& url) {
  Http::FormPost p;
  p.url = url;
  return p;
}

struct Fixture {
  test::FakeHttp inner;
  bool pending = false;
  DurableFirstHttp http{inner, [this] { return pending; }};
  std::vector<std::string> heard;

  Http::RequestId post(const std::string& url) {
    return http.post(postTo(url),
                     [this, url](const Http::Report& r) { heard.push_back(url + " " + std::to_string(r.status)); });
  }
  std::vector<std::string> sent() const {
    std::vector<std::string> urls;
    for (const auto& c : inner.calls) urls.push_back(c.isPost ? c.post.url : c.get.url);
    return urls;
  }
};

TEST(DurableFirstHttp, PostsWaitForTheFilesAndLeaveInTheOrderTheyWereMade) {
  Fixture f;
  f.post("/a");  // nothing pending: straight out
  f.pending = true;
  f.post("/b");
  f.pending = false;
  f.post("/c");  // the files are kept now, but /b is still held: /c waits behind it
  EXPECT_EQ(f.sent(), std::vector<std::string>{"/a"});
  EXPECT_EQ(f.http.heldPosts(), 2u);
  EXPECT_EQ(f.http.openRequests(), 3u);

  f.pending = true;
  f.http.poll();  // still pending: nothing more leaves
  EXPECT_EQ(f.sent(), std::vector<std::string>{"/a"});
  f.pending = false;
  f.http.poll();
  EXPECT_EQ(f.sent(), (std::vector<std::string>{"/a", "/b", "/c"}));
  EXPECT_EQ(f.http.heldPosts(), 0u);

  // Replies reach the listeners of the ids this client handed out.
  f.inner.complete(200, "", f.inner.calls[2].id);
  f.inner.complete(401, "", f.inner.calls[1].id);
  f.http.poll();
  EXPECT_EQ(f.heard, (std::vector<std::string>{"/c 200", "/b 401"}));
  EXPECT_EQ(f.http.openRequests(), 1u);
}

TEST(DurableFirstHttp, AHeldPostCancelledIsNeverSentAndAStartedOneIsCancelledInside) {
  Fixture f;
  const auto started = f.post("/started");
  f.pending = true;
  const auto held = f.post("/held");
  f.http.cancel(held);
  f.http.cancel(started);
  EXPECT_TRUE(f.inner.calls[0].cancelled);
  f.pending = false;
  f.inner.complete(200, "", f.inner.calls[0].id);
  f.http.poll();
  EXPECT_EQ(f.sent(), std::vector<std::string>{"/started"});
  EXPECT_TRUE(f.heard.empty());
  EXPECT_EQ(f.http.openRequests(), 0u);
  f.http.cancel(12345);  // an id it never gave: nothing happens
}

TEST(DurableFirstHttp, DownloadsAreNotHeld) {
  Fixture f;
  f.pending = true;
  Http::FileGet get;
  get.url = "/file";
  std::vector<long> statuses;
  const auto id = f.http.getToFile(get, [&](const Http::Report& r) { statuses.push_back(r.status); });
  EXPECT_EQ(f.sent(), std::vector<std::string>{"/file"});
  f.inner.complete(200, "bytes");
  f.http.poll();
  EXPECT_EQ(statuses, std::vector<long>{200});
  f.http.cancel(id);  // finished already: nothing to cancel
  EXPECT_FALSE(f.inner.calls[0].cancelled);
}

}  // namespace
}  // namespace mirelux
