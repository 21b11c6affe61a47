/*
 * Accepts HTTP connections on a set of io threads and hands requests to a pool of workers.
 * State::accept() admits or turns away each new socket; an admitted one becomes a Connection that
 * goes round awaitRequest(), readRequest(), onRead() and write() until an error, a refusal or a
 * request without keep-alive ends it. A Connection is kept alive by its pending callbacks and
 * replies, and gives its place back in the destructor. The threads share the counts and the list
 * of live connections under countMutex. After stop(), start() may be called again.
 */
#include "server/HttpServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace mirelux::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

// A missing header and one with an empty value both give an empty string. The lookup is exact, so
// the name must already be in lower case.
std::string HttpRequest::header(const std::string& lowerCaseName) const {
  auto it = headers.find(lowerCaseName);
  return it == headers.end() ? std::string() : it->second;
}

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string errorBody(int ret, const std::string& msg) {
  // The same {ret, msg, res} shape as every reply of the game server.
  return nlohmann::json{{"msg", msg}, {"res", nlohmann::json::object()}, {"ret", ret}}.dump();
}

// The open file limit leaves room for the store, the logs and the listening socket.
int connectionCeiling(int wanted) {
  rlimit r{};
  if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return wanted;
  // A soft limit of 1024 leaves room for 960, so a wanted 10000 becomes 960; with a limit of 65536
  // the 10000 stands. At 64 or less the result is still 1.
  const long room = static_cast<long>(r.rlim_cur) - 64;
  return static_cast<int>(std::max(1L, std::min<long>(wanted, room)));
}

}  // namespace

class Connection;

// Declared so that the io context goes before what its connections use as they end,
// and the acceptor before the io context.
struct HttpServer::State {
  HttpLimits limits;
  Handler handler;
  FastPath fastPath;
  int ceiling = 0;

  // Guards open, stopping, perAddress and live. ~Connection takes it, and it is not recursive, so
  // the last reference to a Connection must not be dropped while it is held.
  mutable std::mutex countMutex;
  int open = 0;
  bool stopping = false;
  std::map<std::string, int> perAddress;
  std::map<Connection*, std::weak_ptr<Connection>> live;
  std::atomic<std::uint64_t> refused{0};

  std::unique_ptr<net::thread_pool> workers;
  std::vector<std::thread> ioThreads;
  net::io_context io;
  std::optional<tcp::acceptor> acceptor;

  // Takes a place for a new connection, or false when a cap is reached.
  bool admit(const std::string& address) {
    std::lock_guard lock(countMutex);
    // operator[] makes a zero entry for a new address; a refusal takes it out again, so that
    // addresses without a connection leave nothing in the map.
    int& mine = perAddress[address];
    if (open >= ceiling || mine >= limits.maxPerAddress) {
      if (mine == 0) perAddress.erase(address);
      ++refused;
      return false;
    }
    ++open;
    ++mine;
    return true;
  }
  void release(const std::string& address) {
    std::lock_guard lock(countMutex);
    --open;
    auto it = perAddress.find(address);
    if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
  }

  void accept();
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, HttpServer::State* server, std::string address)
      : stream_(std::move(socket)), server_(server), address_(std::move(address)) {}
  // Runs on whichever thread drops the last reference. The first lock has its own scope because
  // release() takes the same mutex again.
  ~Connection() {
    {
      std::lock_guard lock(server_->countMutex);
      server_->live.erase(this);
    }
    server_->release(address_);
  }

  // The object must already be owned by a shared_ptr. Checking stopping and entering live under
  // one lock means that stop() either finds this connection in the list or the connection sees
  // stopping and closes itself.
  void start() {
    {
      std::lock_guard lock(server_->countMutex);
      if (server_->stopping) return close();
      server_->live.emplace(this, weak_from_this());
    }
    awaitRequest(true);
  }

  // From any thread: ends the connection on its own strand.
  void closeSoon() {
    net::post(stream_.get_executor(), [self = shared_from_this()] { self->close(); });
  }

  // A connection over a cap gets a short answer and is closed.
  static void turnAway(tcp::socket socket) {
    beast::error_code ec;
    const std::string text =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
        "Connection: close\r\nRetry-After: 1\r\nContent-Length: " +
        std::to_string(errorBody(503, "too many connections").size()) + "\r\n\r\n" +
        errorBody(503, "too many connections");
    // This runs inside the accept callback, so a send that blocked on a client that does not read
    // would hold up the next accept.
    socket.non_blocking(true, ec);
    socket.send(net::buffer(text), 0, ec);  // best effort: the socket's buffer takes it at once
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
  }

 private:
  // Waits for the first byte of the next request (idle deadline), then reads it whole
  // (request deadline), so that a client that dribbles its headers is cut off.
  void awaitRequest(bool first) {
    // Bytes left in the buffer belong to a request the client sent ahead. Waiting for more could
    // stall, as the client may send nothing further.
    if (buffer_.size() > 0) return readRequest();
    stream_.expires_after(
        std::chrono::milliseconds(first ? server_->limits.requestTimeoutMs : server_->limits.idleTimeoutMs));
    auto self = shared_from_this();
    stream_.async_read_some(buffer_.prepare(4096), [self](beast::error_code ec, std::size_t n) {
      if (ec) return self->close();
      self->buffer_.commit(n);
      self->readRequest();
    });
  }

  void readRequest() {
    // A parser reads one message only, so each request gets a new one. buffer_ is kept, since it
    // already holds the first bytes.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_->limits.maxHeader));
    parser_->body_limit(server_->limits.maxBody);
    stream_.expires_after(std::chrono::milliseconds(server_->limits.requestTimeoutMs));
    auto self = shared_from_this();
    http::async_read(stream_, buffer_, *parser_, [self](beast::error_code ec, std::size_t) { self->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    // These end the connection without a reply. The errors further down are answered first and
    // then close it too, because what remains of a broken request cannot be told from the start of
    // the next.
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
        ec == net::error::connection_reset || ec == net::error::eof)
      return close();
    if (ec == http::error::body_limit)
      return refuse(413, "the request body is larger than " + std::to_string(server_->limits.maxBody) + " bytes");
    if (ec == http::error::header_limit)
      return refuse(431, "the request headers are larger than " + std::to_string(server_->limits.maxHeader) + " bytes");
    if (ec) return refuse(400, "not a valid HTTP request");

    auto& message = parser_->get();
    HttpRequest request;
    request.method = std::string(message.method_string());
    const std::string target(message.target());
    const auto q = target.find('?');
    // Without a "?" q is npos and the whole target is the path. Only the first one splits:
    // "/a?b=1?c" gives "/a" and "b=1?c".
    request.path = target.substr(0, q);
    if (q != std::string::npos) request.query = target.substr(q + 1);
    for (const auto& field : message) {
      std::string& value = request.headers[lower(std::string(field.name_string()))];
      if (!value.empty()) value += ", ";
      value += std::string(field.value());
    }
    request.body = std::move(message.body());
    request.remoteAddress = address_;
    // message lives inside parser_, so everything needed from it is taken before the reset.
    keepAlive_ = message.keep_alive();
    version_ = message.version();
    parser_.reset();

    stream_.expires_never();
    auto self = shared_from_this();
    // Holding self keeps the connection alive until the reply is delivered. The next request is
    // read only after this reply is written, so keepAlive_ and version_ still belong to this
    // request when write() runs.
    HttpServer::Respond respond = [self](HttpResponse response) {
      net::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
        self->write(std::move(response), self->keepAlive_);
      });
    };
    try {
      // On false the same request object goes on to the handler, so a fast path that declines must
      // leave it as it was. On true the reply has to come through respond: no deadline is running,
      // and the client would wait on.
      if (server_->fastPath && server_->fastPath(request, respond)) return;
    } catch (const std::exception&) {
      return respond(internalError());
    }
    // The handler may wait on the store: it runs on a worker, and the reply is written
    // back on this connection's strand.
    net::post(*server_->workers, [self, request = std::move(request), respond = std::move(respond)] {
      HttpResponse response;
      try {
        response = self->server_->handler(request);
      } catch (const std::exception&) {
        response = internalError();
      }
      respond(std::move(response));
    });
  }

  static HttpResponse internalError() {
    return HttpResponse{500, "application/json; charset=utf-8", errorBody(99, "internal error"), {}, false};
  }

  void refuse(int status, const std::string& why) {
    HttpResponse r;
    r.status = status;
    r.body = errorBody(status, why);
    write(std::move(r), false);
  }

  void write(HttpResponse r, bool keepAlive) {
    // The asynchronous write refers to this message until its callback runs, so the callback
    // shares its ownership.
    auto out = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(r.status),
                                                                   version_ ? version_ : 11);
    out->set(http::field::server, "mirelux-server");
    out->set(http::field::content_type, r.contentType);
    for (auto& [name, value] : r.headers) out->insert(name, value);
    const std::size_t length = r.body.size();
    if (!r.headOnly) out->body() = std::move(r.body);
    out->keep_alive(keepAlive);
    // prepare_payload() would count the body, which is left empty for a headOnly reply. The length
    // is set by hand instead: a body of 120 bytes is announced as 120 and not sent.
    if (r.headOnly)
      out->content_length(length);
    else
      out->prepare_payload();
    stream_.expires_after(std::chrono::milliseconds(server_->limits.writeTimeoutMs));
    auto self = shared_from_this();
    if (r.headOnly) {
      auto serializer = std::make_shared<http::response_serializer<http::string_body>>(*out);
      http::async_write_header(
          stream_, *serializer,
          [self, out, serializer, keepAlive](beast::error_code ec, std::size_t) { self->afterWrite(ec, keepAlive); });
      return;
    }
    http::async_write(stream_, *out,
                      [self, out, keepAlive](beast::error_code ec, std::size_t) { self->afterWrite(ec, keepAlive); });
  }

  void afterWrite(beast::error_code ec, bool keepAlive) {
    if (ec || !keepAlive) return close();
    awaitRequest(false);
  }

  // Errors are ignored, so a second call on a closed socket does nothing. Closing cancels a
  // pending operation, whose callback then lets go of its reference.
  void close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.socket().close(ec);
  }

  beast::tcp_stream stream_;
  // Not owned: State must outlive every connection, including those held by callbacks still queued
  // in io.
  HttpServer::State* server_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  bool keepAlive_ = false;
  unsigned version_ = 11;
};

void HttpServer::State::accept() {
  auto* self = this;
  // One accept is outstanding at a time, and its callback starts the next. Each socket gets its
  // own strand, so that one connection's callbacks do not overlap although several threads run io.
  acceptor->async_accept(net::make_strand(io), [self](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !self->acceptor->is_open()) return;
    if (!ec) {
      beast::error_code addressError;
      const auto endpoint = socket.remote_endpoint(addressError);
      const std::string address = addressError ? std::string("?") : endpoint.address().to_string();
      socket.set_option(tcp::no_delay(true), addressError);  // small replies go out at once
      if (self->admit(address))
        std::make_shared<Connection>(std::move(socket), self, address)->start();
      else
        Connection::turnAway(std::move(socket));
    } else if (ec == net::error::no_descriptors) {
      // Out of file descriptors: wait a moment rather than spin.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    self->accept();
  });
}

HttpServer::HttpServer(HttpLimits limits, Handler handler, FastPath fastPath) : state_(std::make_unique<State>()) {
  state_->limits = limits;
  state_->handler = std::move(handler);
  state_->fastPath = std::move(fastPath);
  state_->ceiling = connectionCeiling(limits.maxConnections);
}

HttpServer::~HttpServer() { stop(); }

int HttpServer::start(const std::string& address, int port) {
  if (state_->acceptor) return port_;
  beast::error_code ec;
  const auto ip = net::ip::make_address(address, ec);
  if (ec) throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": not an IP address");
  const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
  // Stays local until listen succeeds, so that after a throw state_->acceptor is still empty and
  // start() can be tried again.
  tcp::acceptor acceptor(state_->io);
  auto fail = [&](const char* step) {
    throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + " (" + step + ": " +
                             ec.message() + "; is the port in use or the address wrong?)");
  };
  acceptor.open(endpoint.protocol(), ec);
  if (ec) fail("open");
  // SO_REUSEADDR only (no SO_REUSEPORT): a second server on a taken port is refused.
  acceptor.set_option(net::socket_base::reuse_address(true), ec);
  acceptor.bind(endpoint, ec);
  if (ec) fail("bind");
  acceptor.listen(state_->limits.backlog, ec);
  if (ec) fail("listen");
  port_ = acceptor.local_endpoint().port();
  state_->acceptor.emplace(std::move(acceptor));
  state_->workers =
      std::make_unique<net::thread_pool>(static_cast<std::size_t>(std::max(1, state_->limits.workerThreads)));
  // After an earlier stop() the io context is in its stopped state, and run() would return at once
  // without this. accept() comes before the threads because run() also returns when no work is
  // pending.
  state_->io.restart();
  state_->accept();
  for (int k = 0; k < std::max(1, state_->limits.ioThreads); ++k)
    state_->ioThreads.emplace_back([state = state_.get()] { state->io.run(); });
  return port_;
}

// Must not be called from a handler or an io thread: it joins them and would wait for itself.
void HttpServer::stop() {
  if (!state_->acceptor) return;
  net::dispatch(state_->acceptor->get_executor(), [state = state_.get()] {
    beast::error_code ec;
    state->acceptor->close(ec);
  });
  std::vector<std::shared_ptr<Connection>> open;
  {
    std::lock_guard lock(state_->countMutex);
    state_->stopping = true;
    // The references move into the vector, so none is dropped under countMutex. Where lock()
    // fails, the connection is already being destroyed.
    for (auto& [raw, weak] : state_->live)
      if (auto c = weak.lock()) open.push_back(std::move(c));
  }
  for (auto& c : open) c->closeSoon();
  open.clear();
  // The handlers that run finish first; their replies find the connection closed. Then
  // nothing is left for the io threads to do, and they end.
  state_->workers->join();
  for (auto& t : state_->ioThreads) t.join();
  state_->ioThreads.clear();
  state_->acceptor.reset();
  state_->workers.reset();
  std::lock_guard lock(state_->countMutex);
  state_->stopping = false;
}

int HttpServer::openConnections() const {
  std::lock_guard lock(state_->countMutex);
  // A connection counts until its object is destroyed, which may be a little after its socket
  // closed.
  return state_->open;
}

std::uint64_t HttpServer::refusedConnections() const { return state_->refused.load(); }

}  // namespace mirelux::server
