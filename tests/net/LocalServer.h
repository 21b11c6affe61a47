#pragma once
// A real game server on an ephemeral loopback port, and a way to move the client's
// transfers on until something has happened.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "net/CurlHttp.h"
#include "server/GameServer.h"
#include "server/SqliteStore.h"

namespace mirelux::test {

struct LocalServer {
  explicit LocalServer(server::ServerOptions options = {}) : store(":memory:") {
    options.bind = "127.0.0.1";
    options.port = 0;
    game = std::make_unique<server::GameServer>(options, store);
    port = game->start();
  }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

  // Logs the player in as its host would and gives the session's check and verify.
  struct Session {
    std::string check, verify;
  };
  Session login(const std::string& ssid, const std::string& key = "a-test-login-key-0123") {
    httplib::Client client("127.0.0.1", port);
    const nlohmann::json envelope = {{"idx", 0}, {"ver", "1.0.0"}, {"params", {{"ssid", ssid}, {"key", key}}}};
    auto r = client.Post("/api/login", httplib::MultipartFormDataItems{{"postData", envelope.dump(), "", ""}});
    if (!r || r->status != 200) return {};
    const auto res = nlohmann::json::parse(r->body).at("res");
    return {res.at("check"), res.at("verify")};
  }

  // The records the server filed under the player `ssid`, oldest first.
  std::vector<nlohmann::json> recordsOf(const std::string& ssid) {
    std::vector<nlohmann::json> out;
    for (const auto& s : store.list(ssid)) out.push_back(nlohmann::json::parse(s.content));
    return out;
  }

  server::SqliteStore store;
  std::unique_ptr<server::GameServer> game;
  int port = 0;
};

// A fresh directory for one test, removed at its end.
struct ScratchDir {
  explicit ScratchDir(const char* name)
      : path(std::filesystem::temp_directory_path() / ("mirelux-net-" + std::to_string(::getpid()) + "-" + name)) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  std::filesystem::path operator/(const char* name) const { return path / name; }
  std::filesystem::path path;
};

// A loopback port on which nothing listens: bound for a moment, never listened on.
inline int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Polls the client as the frame loop would until `done` holds or `limit` passes.
inline bool pumpUntil(CurlHttp& http, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(15000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    http.wait(20);
    http.poll();
  }
  return true;
}

}  // namespace mirelux::test
