// The server's limits under the drills that used to stall it: silent and slow clients,
// floods of idle connections, oversized and garbage requests.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "server/HttpServer.h"
#include "support/LoopbackSocket.h"

namespace mirelux::server {
namespace {

using namespace std::chrono_literals;

// A raw TCP connection to the server, for clients that misbehave on purpose.
struct RawClient {
  // Members are initialised in declaration order, fd before connected, so fd >= 0 reads the new
  // descriptor. With the two fields swapped it would read one not yet set.
  explicit RawClient(int port) : fd(test::connectToLoopback(port)), connected(fd >= 0) {}
  ~RawClient() { ::close(fd); }
  // The server may have closed this connection already. Without MSG_NOSIGNAL such a write would
  // raise SIGPIPE and end the whole test process. The result is dropped on purpose: tests judge by
  // what can be read back.
  void send(const std::string& text) const { (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }
  // What the server sends until it closes or `limit` passes.
  std::string readAll(std::chrono::milliseconds limit) const {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      // Waiting in slices of 50 ms brings the loop back to its deadline, so a silent server delays
      // the return by about one slice at most.
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      // Zero is an orderly close and a negative value an error such as a reset. Both end the
      // reading, and what came before is still returned.
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  // True when the server closed the connection within `limit`.
  bool closedWithin(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      // An answer sent before the close is read and thrown away; just the end of the stream or an
      // error counts as closed.
      if (::recv(fd, buf, sizeof buf, 0) <= 0) return true;
    }
    return false;
  }
  int fd = -1;
  bool connected = false;
};

HttpResponse echo(const HttpRequest& r) {
  HttpResponse out;
  // The path comes back in the body so that a test can tell which request an answer belongs to, as
  // the pipelining test does.
  out.body = "{\"path\":\"" + r.path + "\",\"size\":" + std::to_string(r.body.size()) + "}";
  return out;
}

struct Serving {
  // Port 0 asks the system for any free port, and start returns the one it got, so no fixed port
  // has to be free.
  explicit Serving(HttpLimits limits = {}) : server(limits, echo) { port = server.start("127.0.0.1", 0); }
  // How long one real client waits for its answer.
  std::chrono::milliseconds answerTime() const {
    // The clock starts before the client exists, so the time covers connecting as well as the
    // answer.
    const auto before = std::chrono::steady_clock::now();
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(5s);
    auto r = c.Get("/ping");
    EXPECT_TRUE(r && r->status == 200);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  }
  HttpServer server;
  int port = 0;
};

TEST(HttpServer, FiveHundredIdleConnectionsDoNotDelayARealClient) {
  // The default limits have to admit 500 connections from one address and keep them through the
  // twenty answers, or the count at the end fails.
  Serving s;
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int k = 0; k < 500; ++k) {
    idle.push_back(std::make_unique<RawClient>(s.port));
    ASSERT_TRUE(idle.back()->connected);
  }
  // Half of them start a request and never finish it.
  for (int k = 0; k < 250; ++k) idle[k]->send("POST /api/sync/add HTTP/1.1\r\nHost: x\r\nContent-Le");
  for (int k = 0; k < 20; ++k) EXPECT_LT(s.answerTime(), 1000ms);
  // The idle connections are still there, so the quick answers were not won by dropping them.
  EXPECT_GE(s.server.openConnections(), 500);
}

TEST(HttpServer, SilentAndDribblingClientsAreCutOffAtTheirDeadlines) {
  HttpLimits limits;
  limits.requestTimeoutMs = 300;
  limits.idleTimeoutMs = 600;
  Serving s(limits);
  RawClient silent(s.port);
  RawClient dribbling(s.port);
  dribbling.send("G");
  // One byte every 100 ms never completes the headers within the request's deadline.
  std::thread drip([&] {
    // The drip lasts 15 × 100 ms = 1500 ms, five times the request timeout of 300 ms, so bytes are
    // still arriving when the deadline passes.
    for (int k = 0; k < 15; ++k) {
      std::this_thread::sleep_for(100ms);
      dribbling.send("E");
    }
  });
  EXPECT_TRUE(silent.closedWithin(1500ms));
  EXPECT_TRUE(dribbling.closedWithin(1500ms));
  // The thread uses dribbling by reference, and destroying a std::thread that is still joinable
  // ends the process.
  drip.join();

  // A kept-alive connection that goes quiet after its answer is closed after the idle time.
  RawClient kept(s.port);
  kept.send("GET /a HTTP/1.1\r\nHost: x\r\n\r\n");
  // 200 ms is well under the idle timeout of 600 ms, so readAll gives up while the connection
  // should still be kept alive.
  const std::string answer = kept.readAll(200ms);
  EXPECT_NE(answer.find("200 OK"), std::string::npos) << answer;
  EXPECT_TRUE(kept.closedWithin(2000ms));
}

TEST(HttpServer, OversizedAndGarbageRequestsAreAnsweredAndClosed) {
  HttpLimits limits;
  limits.maxBody = 4096;
  limits.maxHeader = 2048;
  Serving s(limits);
  // An array and not a pointer, so that sizeof counts the zero bytes inside. Read as a C string it
  // would end after four bytes.
  static const char TLS_HELLO[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 garbage\r\n\r\n";
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  };
  // The second case sends no body at all, so its 413 has to come from the declared length alone,
  // without waiting for 900000000 bytes.
  const Case cases[] = {
      {"a body over the limit", "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'b'),
       "413"},
      {"a declared length over the limit", "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 900000000\r\n\r\n", "413"},
      {"headers over the limit", "GET /x HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(3000, 'h') + "\r\n\r\n", "431"},
      {"not HTTP at all", std::string(TLS_HELLO, sizeof TLS_HELLO - 1), "400"},
      {"a broken chunked body", "POST /x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawClient raw(s.port);
    raw.send(c.request);
    const std::string answer = raw.readAll(2000ms);
    // "HTTP/1.1 " is 9 characters and the status code 3, hence the first 12.
    EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << answer;
    EXPECT_NE(answer.find("\"ret\":"), std::string::npos) << "a JSON error, like every other answer";
  }
  EXPECT_LT(s.answerTime(), 1000ms);
}

TEST(HttpServer, ConnectionCapsTurnAwayTheSurplusWithA503AndServeAgainOnceFreed) {
  HttpLimits limits;
  limits.maxConnections = 30;
  // All clients here come from one address, so the 21st meets this cap of 20 while the total of 30
  // still has room.
  limits.maxPerAddress = 20;
  Serving s(limits);
  std::vector<std::unique_ptr<RawClient>> held;
  for (int k = 0; k < 20; ++k) held.push_back(std::make_unique<RawClient>(s.port));
  // A connect succeeds once the kernel has finished the handshake, before the server has accepted
  // and counted it. The pause lets it count all 20 first.
  std::this_thread::sleep_for(100ms);
  RawClient surplus(s.port);
  const std::string refused = surplus.readAll(1000ms);
  EXPECT_EQ(refused.substr(0, 12), "HTTP/1.1 503") << refused;
  EXPECT_GE(s.server.refusedConnections(), 1u);
  held.clear();
  // The server learns of the closed clients in its own time. This waits up to 50 × 20 ms = 1 s, as
  // a client coming earlier could be turned away too.
  for (int k = 0; k < 50 && s.server.openConnections() > 0; ++k) std::this_thread::sleep_for(20ms);
  EXPECT_LT(s.answerTime(), 1000ms);
}

// Clients that connect all at once, many more than the library's old backlog of 5, are
// all answered without waiting out a SYN retransmission (about a second).
TEST(HttpServer, ABurstOfNewConnectionsFindsRoomInTheBacklog) {
  Serving s;
  std::vector<std::thread> clients;
  std::atomic<int> slow{0}, failed{0};
  for (int k = 0; k < 64; ++k)
    clients.emplace_back([&] {
      const auto before = std::chrono::steady_clock::now();
      httplib::Client c("127.0.0.1", s.port);
      auto r = c.Get("/burst");
      if (!r || r->status != 200) ++failed;
      // 900 ms lies just below the second a lost SYN costs, so one retransmission is enough to
      // count as slow.
      if (std::chrono::steady_clock::now() - before > 900ms) ++slow;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(slow.load(), 0);
}

TEST(HttpServer, KeepsAConnectionAliveAcrossRequestsAndReadsPipelinedOnes) {
  Serving s;
  RawClient raw(s.port);
  // Both requests go out in one write, so the second may already be in the server's hands while it
  // answers the first, and must not be lost with it.
  raw.send("GET /one HTTP/1.1\r\nHost: x\r\n\r\nGET /two HTTP/1.1\r\nHost: x\r\n\r\n");
  const std::string answers = raw.readAll(500ms);
  EXPECT_NE(answers.find("\"path\":\"/one\""), std::string::npos) << answers;
  EXPECT_NE(answers.find("\"path\":\"/two\""), std::string::npos) << answers;
  // readAll came back because its time ran out, not because the server closed, so the one
  // connection is still counted.
  EXPECT_EQ(s.server.openConnections(), 1);
}

TEST(HttpServer, StopEndsEveryConnectionAndAnAddressInUseIsNamed) {
  auto s = std::make_unique<Serving>();
  RawClient idle(s->port);
  // Gives the server time to accept the idle client, so that stopping has a live connection to
  // end.
  std::this_thread::sleep_for(50ms);
  HttpServer second(HttpLimits{}, echo);
  try {
    second.start("127.0.0.1", s->port);
    FAIL() << "two servers on one port";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot listen on 127.0.0.1:" + std::to_string(s->port)), std::string::npos);
  }
  const auto before = std::chrono::steady_clock::now();
  // Destroying the server has to end the idle connection itself: this client neither sends nor
  // closes, so waiting for it would overrun the 2 s.
  s.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
  EXPECT_TRUE(idle.closedWithin(500ms));
  EXPECT_THROW(HttpServer(HttpLimits{}, echo).start("not-an-address", 0), std::runtime_error);
}

}  // namespace
}  // namespace mirelux::server
