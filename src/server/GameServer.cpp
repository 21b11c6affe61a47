#include "server/GameServer.h"

#include <chrono>
#include <stdexcept>

#include <httplib.h>
#include <sys/socket.h>

#include "server/RecordCheck.h"

namespace mirelux::server {

using nlohmann::json;

namespace {

constexpr int RET_BAD_INPUT = 1;
constexpr int RET_NO_PLAYER = 2;
constexpr int RET_STORE = 5;
constexpr int RET_INTERNAL = 99;
constexpr std::size_t MAX_BODY = 8 * 1024 * 1024;
constexpr std::size_t MAX_SSID = 256;

std::int64_t systemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void answer(httplib::Response& res, const json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string cookieValue(const std::string& header, const std::string& name) {
  std::size_t at = 0;
  while (at <= header.size()) {
    auto end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    const std::string pair = trim(header.substr(at, end - at));
    const auto eq = pair.find('=');
    if (eq != std::string::npos && trim(pair.substr(0, eq)) == name) return trim(pair.substr(eq + 1));
    at = end + 1;
  }
  return {};
}

GameServer::GameServer(ServerOptions options, SyncStore& store, Clock clock)
    : options_(std::move(options)), store_(store), clock_(clock ? std::move(clock) : Clock(systemSeconds)) {}

GameServer::~GameServer() { stop(); }

json GameServer::reply(int ret, const std::string& msg, json res) {
  return json{{"ret", ret}, {"msg", msg}, {"res", std::move(res)}};
}

json GameServer::handleAdd(const std::string* postData, const std::string& cookieHeader) {
  if (!postData) return reply(RET_BAD_INPUT, "the form has no field postData");
  const std::string player = cookieValue(cookieHeader, "korvandel_ssid");
  if (player.empty()) return reply(RET_NO_PLAYER, "the cookie has no korvandel_ssid");
  if (player.size() > MAX_SSID) return reply(RET_NO_PLAYER, "korvandel_ssid is longer than 256 characters");
  if (options_.refuseWith != 0) return reply(options_.refuseWith, "refused by --refuse-with");
  CheckedRecord checked = checkPostData(*postData);
  if (!checked.record) return reply(RET_BAD_INPUT, checked.error);
  try {
    const auto added = store_.add(player, checked.record->dump(), clock_());
    return reply(0, "", {{"id", added.id}, {"duplicate", added.duplicate}});
  } catch (const StoreError& e) {
    return reply(RET_STORE, e.what());
  }
}

json GameServer::handleList(const std::string* ssid) {
  if (!ssid || ssid->empty()) return reply(RET_BAD_INPUT, "the query has no ssid");
  try {
    json records = json::array();
    for (const auto& s : store_.list(*ssid)) {
      json r = json::parse(s.content, nullptr, false);
      records.push_back(json{{"id", s.id}, {"received", s.received}, {"record", std::move(r)}});
    }
    return reply(0, "", {{"ssid", *ssid}, {"records", std::move(records)}});
  } catch (const StoreError& e) {
    return reply(RET_STORE, e.what());
  }
}

bool GameServer::delay() {
  if (options_.delayMs <= 0) return true;
  std::unique_lock lock(stopMutex_);
  stopped_.wait_for(lock, std::chrono::milliseconds(options_.delayMs), [this] { return stopping_; });
  return !stopping_;
}

void GameServer::onAdd(const httplib::Request& req, httplib::Response& res) {
  const std::uint64_t n = ++adds_;
  try {
    delay();
    std::string postData;
    bool hasPostData = false;
    if (req.is_multipart_form_data() && req.has_file("postData")) {
      postData = req.get_file_value("postData").content;
      hasPostData = true;
    }
    json body = handleAdd(hasPostData ? &postData : nullptr, req.get_header_value("Cookie"));
    if (options_.failEvery > 0 && n % static_cast<std::uint64_t>(options_.failEvery) == 0) {
      // The record is stored, but the client never learns it: a lost reply.
      answer(res, reply(500, "injected failure (--fail-every)"), 500);
      return;
    }
    answer(res, body);
  } catch (const std::exception& e) {
    answer(res, reply(RET_INTERNAL, std::string("internal error: ") + e.what()));
  } catch (...) {
    answer(res, reply(RET_INTERNAL, "internal error"));
  }
}

void GameServer::onList(const httplib::Request& req, httplib::Response& res) {
  try {
    std::string ssid;
    const bool has = req.has_param("ssid");
    if (has) ssid = req.get_param_value("ssid");
    answer(res, handleList(has ? &ssid : nullptr));
  } catch (const std::exception& e) {
    answer(res, reply(RET_INTERNAL, std::string("internal error: ") + e.what()));
  }
}

int GameServer::start() {
  if (http_) return port_;
  {
    std::lock_guard lock(stopMutex_);
    stopping_ = false;
  }
  http_ = std::make_unique<httplib::Server>();
  http_->set_payload_max_length(MAX_BODY);
  http_->set_tcp_nodelay(true);  // small replies go out at once, not after a delayed ACK
  // Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, which would let a
  // second server share a port that is already taken instead of reporting it.
  http_->set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http_->Post("/api/sync/add", [this](const httplib::Request& q, httplib::Response& r) { onAdd(q, r); });
  http_->Get("/api/sync/list", [this](const httplib::Request& q, httplib::Response& r) { onList(q, r); });
  http_->Get("/api/ping", [](const httplib::Request&, httplib::Response& r) {
    answer(r, reply(0, "", {{"server", "mirelux-server"}}));
  });
  http_->set_exception_handler([](const httplib::Request&, httplib::Response& r, std::exception_ptr) {
    answer(r, reply(RET_INTERNAL, "internal error"));
  });
  int port = options_.port;
  if (port == 0) {
    port = http_->bind_to_any_port(options_.bind);
    if (port < 0) port = 0;
  } else if (!http_->bind_to_port(options_.bind, port)) {
    port = 0;
  }
  if (port == 0) {
    http_.reset();
    throw std::runtime_error("cannot listen on " + options_.bind + ":" + std::to_string(options_.port) +
                             " (is the port in use or the address wrong?)");
  }
  port_ = port;
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  // stop() only reaches a server that is already accepting, so wait for that.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!http_->is_running() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void GameServer::stop() {
  {
    std::lock_guard lock(stopMutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
  http_.reset();
}

void GameServer::wait() {
  std::unique_lock lock(stopMutex_);
  stopped_.wait(lock, [this] { return stopping_; });
}

}  // namespace mirelux::server
