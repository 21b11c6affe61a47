#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "server/CommitQueue.h"
#include "server/HttpServer.h"
#include "server/LoginLimiter.h"
#include "server/RecordStore.h"
#include "server/ServerOptions.h"
#include "server/Sessions.h"

namespace mirelux::server {

class WebFiles;

// The game server. A player logs in (POST /api/login) with an ssid and a key and gets a
// session: the check and verify cookies, also set on the reply for a page of the same
// origin. Every record route needs that session and touches only that player's records:
// POST /api/sync/add stores one event record, GET /api/sync/list shows them back.
// The player's latest state: POST /api/state/save keeps it when it is based on the one
// stored (409 with the stored counter otherwise), GET or POST /api/state/load gives it
// back. POST /api/logout ends the caller's session, POST /api/logout/all every session of
// the caller's player (other servers honour it within the session recheck bound). Logins
// are bounded per address and per player (429 with Retry-After). Every reply is {"ret", "msg", "res"}; a refusal also
// carries its HTTP status (400 bad input, 401 no valid session, 403 another player's records, 409 a newer state is
// stored, 429 too many logins, 503 the store failed) and a message that names the field at fault. With a web directory,
// its files are served at /.
class GameServer {
 public:
  using Clock = std::function<std::int64_t()>;  // whole seconds, for arrivals and session expiry

  GameServer(ServerOptions options, RecordStore& store, Clock clock = {});
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds the address and port (port 0: any free port) and serves on background threads.
  // Gives the port, or throws std::runtime_error when it cannot listen.
  int start();
  // Stops serving; a request waiting out --delay-ms is answered at once.
  void stop();
  // Blocks until stop() is called from another thread.
  void wait();

  int port() const { return port_; }
  std::uint64_t requestsSeen() const { return adds_.load(); }
  const HttpServer* http() const { return http_.get(); }

  // Every request, for tests that need no socket.
  HttpResponse handle(const HttpRequest& request);

  static nlohmann::json reply(int ret, const std::string& msg, nlohmann::json res = nlohmann::json::object());

 private:
  HttpResponse onLogin(const HttpRequest& request);
  HttpResponse onLogout(const HttpRequest& request, bool everywhere);
  // The client's address: the peer's, or the balancer's word for it when trusted.
  std::string clientAddress(const HttpRequest& request) const;
  HttpResponse onAdd(const HttpRequest& request);
  // An add whose session this server knows already: checked on the io thread and
  // answered when its batch is committed, with no thread waiting for it.
  bool addWithoutWaiting(HttpRequest& request, const HttpServer::Respond& respond);
  // The record to store for the caller, or the answer that refuses it.
  std::variant<RecordStore::NewRecord, HttpResponse> recordToStore(const HttpRequest& request,
                                                                   const Sessions::Caller& caller);
  HttpResponse added(std::uint64_t n, const RecordStore::Added& added) const;
  HttpResponse onList(const HttpRequest& request);
  HttpResponse onStateSave(const HttpRequest& request);
  HttpResponse onStateLoad(const HttpRequest& request);
  bool delay();

  ServerOptions options_;
  RecordStore& store_;
  Clock clock_;
  Sessions sessions_;
  LoginLimiter logins_;
  std::unique_ptr<CommitQueue> commits_;
  std::unique_ptr<WebFiles> web_;
  std::unique_ptr<HttpServer> http_;
  int port_ = 0;
  std::atomic<std::uint64_t> adds_{0};
  std::mutex stopMutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
};

}  // namespace mirelux::server
