/*
 * Checks how requests are put together and how each reply becomes a single callback, using a fake
 * HTTP client that keeps the calls and lets the test supply the reply. A post wraps its parameters
 * in an envelope with a version, and takes its header and cookie values from the host or from
 * defaults. Tests start a request, feed the fake a result, then poll, and only after that look at
 * the counters. Downloads take the same path but add progress and their own error lines. The fake
 * client is declared before the world that uses it, so it outlives it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/DataManager.h"
#include "core/NetWorkManager.h"
#include "support/FakeHttp.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using nlohmann::json;
using test::FakeHttp;
using test::TestWorld;

// Keeps only a pointer to the client, so the caller's object must live at least as long as the
// world. With the default host no function is set, which is how a test asks for the built-in
// values.
TestWorld::Options withHttp(FakeHttp& http, HostFunctions host = {}) {
  TestWorld::Options o;
  o.http = &http;
  o.host = std::move(host);
  return o;
}

// What the callbacks of one request saw.
struct Outcome {
  int successes = 0;
  int failures = 0;
  json res;
  std::string message;
  // The returned function captures this, so the object must stay where it is until the request has
  // ended or been cancelled. The same goes for the failure side.
  NetWorkManager::Success onSuccess() {
    return [this](const json& r) {
      ++successes;
      res = r;
    };
  }
  NetWorkManager::Failure onFailure() {
    return [this](const std::string& m) {
      ++failures;
      message = m;
    };
  }
};

TEST(NetWorkManager, WithoutHostSendsTheDefaultsInTheEnvelope) {
  FakeHttp http;
  TestWorld world(withHttp(http));
  NetWorkManager& net = world.registry().dataManager->network();
  // Both callbacks are null: this test looks only at what is sent and never answers.
  net.requestData("api/sync/add", {json{{"sync", {{"name", "food_empty"}}}}, {}}, nullptr, nullptr);

  ASSERT_EQ(http.calls.size(), 1u);
  const Http::FormPost& post = http.last().post;
  EXPECT_EQ(post.url, std::string(build::SERVER_URL) + "api/sync/add");
  // Compares the whole list, so an extra header line would fail as well.
  EXPECT_EQ(post.headerLines, std::vector<std::string>{"User-Agent:korvandel_mirelux"});
  EXPECT_EQ(post.cookie, "korvandel_ssid=0000;korvandel_check=check;korvandel_verify=verify");
  EXPECT_EQ(post.timeoutMs, 10000);
  ASSERT_EQ(post.fields.size(), 1u);
  EXPECT_EQ(post.fields[0].first, "postData");
  // Parsed before comparing, so the order of the keys in the sent text does not matter.
  EXPECT_EQ(json::parse(post.fields[0].second),
            json::parse(R"({"idx":0,"ver":"1.0.0","params":{"sync":{"name":"food_empty"}}})"));
  EXPECT_TRUE(post.files.empty());
}

TEST(NetWorkManager, UsesTheHostsValuesAndAddsFileParts) {
  FakeHttp http;
  HostFunctions host;
  host.getRequestHeader = [] { return std::string("X-Game:island 7"); };
  host.getSSID = [] { return std::string("s-123"); };
  host.getCheck = [] { return std::string("c-4"); };
  host.getVerify = [] { return std::string("v-5"); };
  host.getVersion = [] { return std::string("2.3.1"); };
  TestWorld world(withHttp(http, host));
  // Set after the world was built, so the address must be put together from the value in force
  // when the request is made.
  world.registry().services.settings.serverUrl = "https://game.example/";
  NetWorkManager::Request request{json::array({1, 2}), {{"avatar", "/tmp/a.png", "image/png"}}};
  world.registry().dataManager->network().requestData("api/x", request, nullptr, nullptr);

  const Http::FormPost& post = http.last().post;
  EXPECT_EQ(post.url, "https://game.example/api/x");
  EXPECT_EQ(post.headerLines, std::vector<std::string>{"X-Game:island 7"});
  EXPECT_EQ(post.cookie, "korvandel_ssid=s-123;korvandel_check=c-4;korvandel_verify=v-5");
  // The inner {1, 2} becomes a JSON list, because its first element is not a string and so it
  // cannot be read as a key with its value.
  EXPECT_EQ(json::parse(post.fields[0].second), (json{{"idx", 0}, {"ver", "2.3.1"}, {"params", {1, 2}}}));
  ASSERT_EQ(post.files.size(), 1u);
  EXPECT_EQ(post.files[0].fieldName, "avatar");
  EXPECT_EQ(post.files[0].path, "/tmp/a.png");
  EXPECT_EQ(post.files[0].contentType, "image/png");
}

// A value that would break the request apart is replaced by its default, with a console
// line; a cookie value never reaches the console.
TEST(NetWorkManager, UnsafeHostValuesFallBackToTheDefaults) {
  struct Case {
    const char* header;
    const char* ssid;
    const char* check;
    const char* verify;
    const char* wantHeader;
    const char* wantCookie;
  };
  // Each value is judged by itself. In the second row a semicolon costs only the first cookie
  // value its place while the other two are kept, and in the third row the header and the first
  // value survive although both others are replaced. Empty strings count as unusable too, so the
  // last row gives all the defaults.
  const Case cases[] = {
      {"X-A:1\r\nX-Evil:2", "s1", "c1", "v1", "User-Agent:korvandel_mirelux",
       "korvandel_ssid=s1;korvandel_check=c1;korvandel_verify=v1"},
      {"X-A:1\n", "secret;admin=1", "c1", "v1", "User-Agent:korvandel_mirelux",
       "korvandel_ssid=0000;korvandel_check=c1;korvandel_verify=v1"},
      {"X-A:1", "s1", "secret\r\nX-Evil: 1", "secret\n", "X-A:1",
       "korvandel_ssid=s1;korvandel_check=check;korvandel_verify=verify"},
      {"", "", "", "", "User-Agent:korvandel_mirelux",
       "korvandel_ssid=0000;korvandel_check=check;korvandel_verify=verify"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wantCookie);
    FakeHttp http;
    HostFunctions host;
    host.getRequestHeader = [&] { return std::string(c.header); };
    host.getSSID = [&] { return std::string(c.ssid); };
    host.getCheck = [&] { return std::string(c.check); };
    host.getVerify = [&] { return std::string(c.verify); };
    TestWorld world(withHttp(http, host));
    world.registry().dataManager->network().requestData("api/sync/add", {json::object(), {}}, nullptr, nullptr);
    EXPECT_EQ(http.last().post.headerLines, std::vector<std::string>{c.wantHeader});
    EXPECT_EQ(http.last().post.cookie, c.wantCookie);
    // The word is planted in cookie values only, so finding it in a line would mean that a cookie
    // value had been printed.
    for (const auto& line : world.console.lines) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  }
  // The loop shows what must not be printed, and this part shows what must: the name of the
  // rejected cookie, and the reason for the header.
  FakeHttp http;
  HostFunctions host;
  host.getSSID = [] { return std::string("a;b"); };
  host.getRequestHeader = [] { return std::string("A:1\r\nB:2"); };
  TestWorld world(withHttp(http, host));
  world.registry().dataManager->network().requestData("api/sync/add", {json::object(), {}}, nullptr, nullptr);
  EXPECT_TRUE(world.console.contains("cookie value korvandel_ssid from the host"));
  EXPECT_TRUE(world.console.contains("request header from the host holds a line break"));
}

// The three-step judgement of a reply: transport, HTTP status, ret.
TEST(NetWorkManager, JudgesEachReplyWithExactlyOneCallback) {
  struct Case {
    const char* what;
    std::optional<long> status;  // absent: a transport failure
    std::string body;
    bool success;
    json res;
    std::string message;
  };
  // The order of the checks decides the rows that could go two ways. Status 500 fails even with a
  // ret of 0 in the body, since the status is judged before the body is looked at. Then ret must
  // be the number 0: the string "0" is a refusal, and is quoted in the message to show the
  // difference. The server's own msg is preferred, and a text naming ret is made up only when
  // there is none.
  const Case cases[] = {
      {"accepted", 200, R"({"ret":0,"msg":"","res":{"id":7}})", true, json{{"id", 7}}, ""},
      {"accepted without res", 200, R"({"ret":0})", true, json(), ""},
      {"refused with ret 3", 200, R"({"ret":3,"msg":"bad player","res":{}})", false, {}, "bad player"},
      {"refused without msg", 200, R"({"ret":4})", false, {}, "the server refused the call (ret 4)"},
      {"no ret", 200, R"({"msg":"hm"})", false, {}, "hm"},
      {"ret not a number", 200, R"({"ret":"0"})", false, {}, "the server refused the call (ret \"0\")"},
      {"status 500 with a good body", 500, R"({"ret":0,"msg":"","res":{}})", false, {}, "连接服务器失败"},
      {"status 404", 404, "not found", false, {}, "连接服务器失败"},
      {"body not JSON", 200, "<html>oops</html>", false, {}, NetWorkManager::NOT_AN_OBJECT},
      {"body a JSON list", 200, "[0]", false, {}, NetWorkManager::NOT_AN_OBJECT},
      {"empty body", 200, "", false, {}, NetWorkManager::NOT_AN_OBJECT},
      {"connection refused",
       std::nullopt,
       "Failed to connect to 127.0.0.1 port 9: Connection refused",
       false,
       {},
       "Failed to connect to 127.0.0.1 port 9: Connection refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHttp http;
    TestWorld world(withHttp(http));
    Outcome out;
    world.registry().dataManager->network().requestData("api/sync/add", {json::object(), {}}, out.onSuccess(),
                                                        out.onFailure());
    http.progress(0, 0, 40, 100);  // an upload going on ends nothing
    http.poll();
    // Neither progress nor a poll without a reply may end the request, so both counters are still
    // 0.
    EXPECT_EQ(out.successes + out.failures, 0);
    if (c.status)
      http.complete(*c.status, c.body);
    else
      http.fail(7, c.body);
    http.poll();
    // Both counters are checked in each case, so a second call or a call to the wrong side fails
    // too.
    EXPECT_EQ(out.successes, c.success ? 1 : 0);
    EXPECT_EQ(out.failures, c.success ? 0 : 1);
    if (c.success)
      EXPECT_EQ(out.res, c.res);
    else
      EXPECT_EQ(out.message, c.message);
    // A finished request must leave the list of open ones, whichever way it ended.
    EXPECT_EQ(world.registry().dataManager->network().openRequests(), 0u);
  }
}

// The message must reach the console even though the caller passed no failure callback that could
// show it.
TEST(NetWorkManager, PrintsTheServersMessageOfARefusal) {
  FakeHttp http;
  TestWorld world(withHttp(http));
  world.registry().dataManager->network().requestData("api/sync/add", {json::object(), {}}, nullptr, nullptr);
  http.complete(200, R"({"ret":3,"msg":"账号未登录"})");
  http.poll();  // absent callbacks are skipped
  EXPECT_TRUE(world.console.contains("账号未登录"));
}

// No client is set in the options. There is no poll between the call and the check, so the failure
// has to be reported before the call returns.
TEST(NetWorkManager, WithoutHttpClientFailsAtOnce) {
  TestWorld world;
  Outcome out;
  world.registry().dataManager->network().requestData("api/sync/add", {json::object(), {}}, out.onSuccess(),
                                                      out.onFailure());
  EXPECT_EQ(out.failures, 1);
  EXPECT_EQ(out.message, NetWorkManager::NO_CLIENT);
}

// The outcome and the client sit outside the inner block, so they are still alive after the world
// is gone. A callback that came too late would be counted here instead of writing to a dead
// object.
TEST(NetWorkManager, ARequestStillOpenWhenTheClientGoesIsCancelled) {
  FakeHttp http;
  Outcome out;
  {
    TestWorld world(withHttp(http));
    world.registry().dataManager->network().requestData("api/sync/add", {json::object(), {}}, out.onSuccess(),
                                                        out.onFailure());
  }
  EXPECT_TRUE(http.last().cancelled);
  // Answers after the cancellation, and the poll that follows must deliver it to nobody.
  http.answerOk();
  http.poll();
  EXPECT_EQ(out.successes + out.failures, 0);
}

// Three progress reports give two fractions: 100 of 0 is skipped, since there is nothing to divide
// by, then 100/400 gives 0.25 and 400/400 gives 1.0. Both have an exact binary form, so the lists
// can be compared with plain equality.
TEST(NetWorkManager, DownloadReportsProgressOnlyWhenTheSizeIsKnown) {
  FakeHttp http;
  TestWorld world(withHttp(http));
  std::vector<double> fractions;
  int done = 0;
  Outcome out;
  world.registry().dataManager->network().getUrlFile(
      "https://cdn.example/pack.zip", "/tmp/pack.zip", [&] { ++done; }, out.onFailure(),
      [&](double f) { fractions.push_back(f); });
  const Http::FileGet& get = http.last().get;
  EXPECT_FALSE(http.last().isPost);
  EXPECT_EQ(get.url, "https://cdn.example/pack.zip");
  EXPECT_EQ(get.path, "/tmp/pack.zip");
  EXPECT_EQ(get.timeoutMs, 10000);
  http.progress(100, 0);  // size not known yet
  http.progress(100, 400);
  http.progress(400, 400);
  http.complete(200, "");
  http.poll();
  EXPECT_EQ(fractions, (std::vector<double>{0.25, 1.0}));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(out.failures, 0);
}

// Unlike a post, which reports one fixed text for a bad status, a download gives the status number
// to its caller. A transport failure passes its own message on unchanged.
TEST(NetWorkManager, DownloadFailuresNameTheFile) {
  struct Case {
    std::optional<long> status;
    std::string message;
    std::string wantMessage;
    // Null for the transport failure, which has no status to print.
    const char* wantStatusLine;
  };
  const Case cases[] = {
      {404, "", "HTTP status 404", "HTTP status 404"},
      {std::nullopt, "Operation timed out after 10000 milliseconds", "Operation timed out after 10000 milliseconds",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wantMessage);
    FakeHttp http;
    TestWorld world(withHttp(http));
    int done = 0;
    Outcome out;
    // The last argument is the progress callback, which may be null.
    world.registry().dataManager->network().getUrlFile(
        "http://x/y", "/tmp/y.bin", [&] { ++done; }, out.onFailure(), nullptr);
    if (c.status)
      http.complete(*c.status, "");
    else
      http.fail(28, c.message);
    http.poll();
    EXPECT_EQ(done, 0);
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.message, c.wantMessage);
    EXPECT_TRUE(world.console.contains("save file failed!, file name is /tmp/y.bin"));
    if (c.wantStatusLine) {
      EXPECT_TRUE(world.console.contains(c.wantStatusLine));
    }
  }
}

}  // namespace
}  // namespace mirelux
