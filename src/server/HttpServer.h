#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelux::server {

// One request as the handlers see it: read whole, within the limits below.
struct HttpRequest {
  std::string method;                          // "GET", "POST", ...
  std::string path;                            // the target up to "?", still percent-encoded
  std::string query;                           // after "?", still percent-encoded
  std::map<std::string, std::string> headers;  // names in lower case; repeated ones joined by ", "
  std::string body;
  std::string remoteAddress;

  std::string header(const std::string& lowerCaseName) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides type and length (Set-Cookie may repeat)
  bool headOnly = false;                                     // the length of `body` is sent, the body itself is not
};

// What one server holds to, so that no client can starve the others: slow or silent
// clients are cut off by deadlines, and a garbage client is answered and closed.
struct HttpLimits {
  std::size_t maxBody = 1024 * 1024;  // bytes of a request body
  std::size_t maxHeader = 16 * 1024;  // bytes of the request line and headers together
  int maxConnections = 10000;         // open connections in total (also bounded by the file limit)
  int maxPerAddress = 2000;           // from one address: many phones share one carrier address
  int requestTimeoutMs = 10000;       // to read one whole request once its first byte came
  int idleTimeoutMs = 60000;          // a connection that sends nothing for this long is closed
  int writeTimeoutMs = 10000;         // to send one reply
  int backlog = 4096;                 // of the listening socket (the kernel may cap it)
  int ioThreads = 4;                  // threads that move the sockets on
  int workerThreads = 32;             // threads that run the handlers (they may wait on the store)
};

// A small HTTP/1.1 server on Boost.Asio and Beast: its own listening socket, asynchronous
// connections (an idle one costs no thread), and handlers run on a pool of workers.
class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  // Delivers an answer; may be called from any thread, once.
  using Respond = std::function<void(HttpResponse)>;
  // Tried first, on the io thread, for answers that need no waiting there: it takes the
  // request (true) and calls `respond` later, or leaves it to the handler (false).
  using FastPath = std::function<bool(HttpRequest&, const Respond&)>;

  HttpServer(HttpLimits limits, Handler handler, FastPath fastPath = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens (port 0: any free port) and starts serving. Gives the port, or
  // throws std::runtime_error naming the address and the reason.
  int start(const std::string& address, int port);
  // Closes the listening socket and every connection, waits for the running handlers.
  void stop();

  int port() const { return port_; }
  int openConnections() const;
  std::uint64_t refusedConnections() const;  // turned away by the connection caps

  struct State;  // the sockets and threads, shared with the connections

 private:
  std::unique_ptr<State> state_;
  int port_ = 0;
};

}  // namespace mirelux::server
