#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "server/ServerOptions.h"
#include "server/SyncStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace mirelux::server {

// The local game server: takes the game's event records (POST /api/sync/add), keeps them
// per player in a SyncStore, and shows them back (GET /api/sync/list?ssid=...). Every
// reply is {"ret", "msg", "res"}; bad input gets a ret other than 0 and a message that
// names the field at fault, never an HTTP error (except the injected --fail-every).
class GameServer {
 public:
  using Clock = std::function<std::int64_t()>;  // whole seconds, for the time a record arrived

  GameServer(ServerOptions options, SyncStore& store, Clock clock = {});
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

  // The handlers themselves, for tests that need no socket.
  nlohmann::json handleAdd(const std::string* postData, const std::string& cookieHeader);
  nlohmann::json handleList(const std::string* ssid);

  static nlohmann::json reply(int ret, const std::string& msg, nlohmann::json res = nlohmann::json::object());

 private:
  void onAdd(const httplib::Request& req, httplib::Response& res);
  void onList(const httplib::Request& req, httplib::Response& res);
  bool delay();

  ServerOptions options_;
  SyncStore& store_;
  Clock clock_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<std::uint64_t> adds_{0};
  std::mutex stopMutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
};

// The value of one cookie in a Cookie header ("a=1; b=2"), or empty when it is absent.
std::string cookieValue(const std::string& header, const std::string& name);

}  // namespace mirelux::server
