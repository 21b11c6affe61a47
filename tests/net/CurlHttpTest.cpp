/*
 * Runs the curl client against a small HTTP server in the same process and checks the reports its
 * listeners get. A request does its work and calls its listener only while the client is polled,
 * which pumpUntil does until a condition holds. A request that is not cancelled ends in one
 * Completion or Failure, with Progress reports possible before it. An HTTP error status still
 * counts as a Completion; Failure is for transport, file and size errors.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <httplib.h>

#include "LocalServer.h"
#include "net/CurlHttp.h"

namespace mirelux {
namespace {

using namespace std::chrono_literals;
using test::pumpUntil;
using test::ScratchDir;

// A small HTTP server that records what it was sent and answers what the test says.
struct EchoServer {
  EchoServer() {
    server.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      // Handlers run on the server's threads while the test reads the recorded request on its own,
      // so both sides take this lock.
      std::lock_guard lock(mutex);
      seen = req;
      res.set_content("{\"ret\":0}", "application/json");
    });
    server.Get("/file", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(200000, 'x'), "application/octet-stream");
    });
    server.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        // Three parts of 10,000 bytes make 30,000. Chunked sending gives the client no length in
        // advance.
        if (offset < 30000) {
          std::string part(10000, 'y');
          sink.write(part.data(), part.size());
        } else {
          sink.done();
        }
        return true;
      });
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("gone", "text/plain");
    });
    server.Post("/endless", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
        const std::string part(64 * 1024, '[');
        return sink.write(part.data(), part.size());  // until the client hangs up
      });
    });
    server.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the 300 ms time-out used against this path, and long enough for a cancelled
      // request to be overtaken by another.
      std::this_thread::sleep_for(1500ms);
      res.set_content("late", "text/plain");
    });
    // Binding comes before the thread starts, so the port is known and the URLs can be built as
    // soon as the constructor returns.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);  // stop() reaches only a running server
  }
  ~EchoServer() {
    // Stopping ends the listen call and lets the thread finish. It must be joined before its
    // std::thread is destroyed, or the program terminates.
    server.stop();
    thread.join();
  }
  std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  httplib::Request seen;
};

struct Collected {
  std::vector<Http::Report> reports;
  // The listener keeps a pointer to this object, which therefore has to stay in place until the
  // request has ended or been cancelled.
  Http::Listener listener() {
    return [this](const Http::Report& r) { reports.push_back(r); };
  }
  // Only the newest report is looked at, which is enough because nothing follows the final one.
  bool finished() const { return !reports.empty() && reports.back().kind != Http::Report::Kind::Progress; }
  const Http::Report& last() const { return reports.back(); }
};

std::string readFile(const std::filesystem::path& p) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CurlHttp, PostsTheFormWithHeaderLineCookieAndFileParts) {
  EchoServer echo;
  ScratchDir dir("form");
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // request reads it.
  std::ofstream(dir / "shot.png", std::ios::binary) << "PNGDATA";
  CurlHttp http;
  Collected got;
  Http::FormPost post;
  post.url = echo.url("/form");
  post.headerLines = {"User-Agent:korvandel_mirelux"};
  post.cookie = "korvandel_ssid=0000;korvandel_check=check;korvandel_verify=verify";
  post.fields = {{"postData", R"({"idx":0,"ver":"1.0.0","params":{}})"}};
  post.files = {{"shot", (dir / "shot.png").string(), "image/png"}};
  http.post(post, got.listener());
  ASSERT_TRUE(pumpUntil(http, [&] { return got.finished(); }));

  EXPECT_EQ(got.last().kind, Http::Report::Kind::Completion);
  EXPECT_EQ(got.last().status, 200);
  EXPECT_EQ(got.last().body, "{\"ret\":0}");
  EXPECT_EQ(http.openRequests(), 0u);
  // The server's thread wrote the recorded request, so it is read under the same lock.
  std::lock_guard lock(echo.mutex);
  EXPECT_EQ(echo.seen.get_header_value("User-Agent"), "korvandel_mirelux");
  EXPECT_EQ(echo.seen.get_header_value("Cookie"), post.cookie);
  ASSERT_TRUE(echo.seen.has_file("postData"));
  EXPECT_EQ(echo.seen.get_file_value("postData").content, post.fields[0].second);
  ASSERT_TRUE(echo.seen.has_file("shot"));
  EXPECT_EQ(echo.seen.get_file_value("shot").content, "PNGDATA");
  EXPECT_EQ(echo.seen.get_file_value("shot").content_type, "image/png");
  // Only the last part of the path is sent as the file name, not the local directory.
  EXPECT_EQ(echo.seen.get_file_value("shot").filename, "shot.png");
}

TEST(CurlHttp, TransportFaultsEndInOneFailureWithTheClientsMessage) {
  const int closedPort = test::closedPort();
  EchoServer echo;
  struct Case {
    const char* what;
    std::string url;
    long timeoutMs;
    const char* inMessage;
  };
  // Each case looks for a fragment of the message and not the full text. "onnect" leaves out the
  // first letter so that it matches in either case.
  const Case cases[] = {
      {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/api/sync/add", 10000, "onnect"},
      {"time-out", echo.url("/slow"), 300, "timed out"},
      {"a protocol that is not http", "file:///etc/hostname", 10000, "file"},
      {"malformed URL", "http://[::1/", 10000, "URL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CurlHttp http;
    Collected got;
    Http::FormPost post;
    post.url = c.url;
    post.timeoutMs = c.timeoutMs;
    post.fields = {{"postData", "{}"}};
    http.post(post, got.listener());
    ASSERT_TRUE(pumpUntil(http, [&] { return got.finished(); }));
    EXPECT_EQ(got.last().kind, Http::Report::Kind::Failure);
    EXPECT_NE(got.last().errorCode, 0);
    EXPECT_NE(got.last().message.find(c.inMessage), std::string::npos) << got.last().message;
    // Counts every report that is not Progress, so a failure reported twice would show up here.
    int finals = 0;
    for (const auto& r : got.reports) finals += r.kind != Http::Report::Kind::Progress;
    EXPECT_EQ(finals, 1);
  }
}

// An endless answer ends at the reply limit, not when memory runs out.
TEST(CurlHttp, AReplyOverItsSizeLimitFailsTheRequest) {
  EchoServer echo;
  // The server sends parts of 65,536 bytes. The limit of 100,000 is passed in the second part; 1
  // << 20 is exactly sixteen parts, so the seventeenth goes over.
  for (std::size_t limit : {std::size_t(1) << 20, std::size_t(100'000)}) {
    CurlHttp::Options options;
    options.maxReplyBytes = limit;
    CurlHttp http(options);
    Collected got;
    http.post({echo.url("/endless"), {}, "", {{"postData", "{}"}}, {}, 10000}, got.listener());
    ASSERT_TRUE(pumpUntil(http, [&] { return got.finished(); }));
    EXPECT_EQ(got.last().kind, Http::Report::Kind::Failure);
    EXPECT_EQ(got.last().message, "the reply is larger than " + std::to_string(limit) + " bytes");
    EXPECT_TRUE(got.last().body.empty());
  }
  // The limit is the client's default.
  EXPECT_EQ(CurlHttp::Options{}.maxReplyBytes, std::size_t(1) << 20);
}

TEST(CurlHttp, AFilePartThatCannotBeReadFailsTheRequest) {
  EchoServer echo;
  CurlHttp http;
  Collected got;
  Http::FormPost post;
  post.url = echo.url("/form");
  post.files = {{"shot", "/nonexistent/dir/shot.png", "image/png"}};
  http.post(post, got.listener());
  // The file is already known to be missing, yet post() does not call the listener itself. Callers
  // can rely on not being called back before post() has returned.
  EXPECT_TRUE(got.reports.empty());  // reports come only from poll
  ASSERT_TRUE(pumpUntil(http, [&] { return got.finished(); }));
  EXPECT_EQ(got.last().kind, Http::Report::Kind::Failure);
  EXPECT_NE(got.last().message.find("/nonexistent/dir/shot.png"), std::string::npos) << got.last().message;
}

TEST(CurlHttp, DownloadReplacesTheFileOnlyWithStatus200) {
  EchoServer echo;
  ScratchDir dir("download");
  const auto target = dir / "pack.bin";
  std::ofstream(target) << "old";
  CurlHttp http;

  Collected missing;
  // A 404 is a completed exchange, so the kind is Completion and the caller has to check the
  // status. The old content must survive it.
  http.getToFile({echo.url("/missing"), target.string(), 10000}, missing.listener());
  ASSERT_TRUE(pumpUntil(http, [&] { return missing.finished(); }));
  EXPECT_EQ(missing.last().kind, Http::Report::Kind::Completion);
  EXPECT_EQ(missing.last().status, 404);
  EXPECT_EQ(readFile(target), "old");

  Collected got;
  http.getToFile({echo.url("/file"), target.string(), 10000}, got.listener());
  ASSERT_TRUE(pumpUntil(http, [&] { return got.finished(); }));
  EXPECT_EQ(got.last().kind, Http::Report::Kind::Completion);
  EXPECT_EQ(got.last().status, 200);
  EXPECT_EQ(readFile(target), std::string(200000, 'x'));
  std::uint64_t previous = 0;
  bool sawTotal = false;
  for (const auto& r : got.reports) {
    if (r.kind != Http::Report::Kind::Progress) continue;
    EXPECT_GE(r.received, previous);
    previous = r.received;
    // A total of 0 means that the size is not known yet. Once it is known it must be the full
    // 200,000, and at least one report has to carry it.
    if (r.receiveTotal != 0) {
      EXPECT_EQ(r.receiveTotal, 200000u);
      sawTotal = true;
    }
  }
  EXPECT_TRUE(sawTotal);
  std::size_t leftovers = 0;
  // Counts every entry in the directory other than the target, after both the refused and the
  // successful download.
  for (const auto& e : std::filesystem::directory_iterator(dir.path)) leftovers += e.path() != target;
  EXPECT_EQ(leftovers, 0u);  // no temporary file stays behind
}

TEST(CurlHttp, DownloadOfUnknownSizeReportsNoTotal) {
  EchoServer echo;
  ScratchDir dir("chunked");
  CurlHttp http;
  Collected got;
  http.getToFile({echo.url("/chunked"), (dir / "c.txt").string(), 10000}, got.listener());
  ASSERT_TRUE(pumpUntil(http, [&] { return got.finished(); }));
  EXPECT_EQ(got.last().status, 200);
  EXPECT_EQ(readFile(dir / "c.txt").size(), 30000u);
  // With no length sent, every report keeps the total at 0, the final one included.
  for (const auto& r : got.reports) EXPECT_EQ(r.receiveTotal, 0u);
}

TEST(CurlHttp, DownloadIntoAMissingDirectoryFails) {
  EchoServer echo;
  CurlHttp http;
  Collected got;
  http.getToFile({echo.url("/file"), "/nonexistent/dir/f.bin", 10000}, got.listener());
  ASSERT_TRUE(pumpUntil(http, [&] { return got.finished(); }));
  EXPECT_EQ(got.last().kind, Http::Report::Kind::Failure);
  // The message names the path, so the failure can be told apart from one on the network.
  EXPECT_NE(got.last().message.find("/nonexistent/dir/f.bin"), std::string::npos);
}

TEST(CurlHttp, ACancelledRequestReportsNothing) {
  EchoServer echo;
  CurlHttp http;
  Collected cancelled, other;
  auto id = http.post({echo.url("/slow"), {}, "", {{"postData", "{}"}}, {}, 10000}, cancelled.listener());
  http.post({echo.url("/form"), {}, "", {{"postData", "{}"}}, {}, 10000}, other.listener());
  // Gives both requests a turn before one is cancelled. The cancelled one leaves the count of open
  // requests at once, not at the next poll.
  http.poll();
  http.cancel(id);
  EXPECT_EQ(http.openRequests(), 1u);
  // Polling on until the other request ends gives a late report from the cancelled one the chance
  // to show up.
  ASSERT_TRUE(pumpUntil(http, [&] { return other.finished(); }));
  EXPECT_TRUE(cancelled.reports.empty());
  EXPECT_EQ(http.openRequests(), 0u);
}

TEST(CurlHttp, AListenerMayStartTheNextRequest) {
  EchoServer echo;
  CurlHttp http;
  Collected second;
  int firstDone = 0;
  http.post({echo.url("/form"), {}, "", {{"postData", "1"}}, {}, 10000}, [&](const Http::Report& r) {
    // Progress reports must not start anything, or the second request could be posted several
    // times. The final report posts it from inside poll(), so the client has to accept new
    // requests while it is calling listeners.
    if (r.kind == Http::Report::Kind::Progress) return;
    ++firstDone;
    http.post({echo.url("/form"), {}, "", {{"postData", "2"}}, {}, 10000}, second.listener());
  });
  ASSERT_TRUE(pumpUntil(http, [&] { return second.finished(); }));
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(second.last().status, 200);
}

TEST(CurlHttp, PollWithNothingOpenIsANoOp) {
  CurlHttp http;
  for (int k = 0; k < 3; ++k) http.poll();
  EXPECT_EQ(http.openRequests(), 0u);
}

}  // namespace
}  // namespace mirelux
