// How many event records the local game server stores per second when 8 clients post at
// once over loopback, each record a new row in the SQLite file (write-ahead log).
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "net/CurlHttp.h"
#include "server/GameServer.h"
#include "server/SqliteStore.h"

namespace {

using namespace mirelux::server;

std::string petCome(int client, std::int64_t k) {
  nlohmann::json envelope = {
      {"idx", 0},
      {"ver", "1.0.0"},
      {"params",
       {{"sync",
         {{"name", "pet_come"}, {"type", 6}, {"synctime", 1'700'000'000 + k}, {"petId", 2000 + client},
          {"before", {{"petState", 2}}}, {"after", {{"petState", 2}}}}}}}};
  return envelope.dump();
}

// Posts `count` records one after another with the game's own HTTP client, which keeps
// its connection to the server open between posts.
// A session for the bench's player `client`.
std::string sessionCookie(int port, int client) {
  httplib::Client c("127.0.0.1", port);
  const nlohmann::json envelope = {
      {"idx", 0}, {"ver", "1.0.0"}, {"params", {{"ssid", "bench" + std::to_string(client)}, {"key", "bench-key-0123456789"}}}};
  auto r = c.Post("/api/login", httplib::MultipartFormDataItems{{"postData", envelope.dump(), "", ""}});
  if (!r || r->status != 200) return {};
  const auto res = nlohmann::json::parse(r->body).at("res");
  return "korvandel_ssid=bench" + std::to_string(client) + ";korvandel_check=" + res.at("check").get<std::string>() +
         ";korvandel_verify=" + res.at("verify").get<std::string>();
}

int postWithGameClient(int port, int client, std::int64_t first, int count) {
  const std::string cookie = sessionCookie(port, client);
  mirelux::CurlHttp http;
  int failures = 0;
  for (int k = 0; k < count; ++k) {
    mirelux::Http::FormPost post;
    post.url = "http://127.0.0.1:" + std::to_string(port) + "/api/sync/add";
    post.headerLines = {"User-Agent:korvandel_mirelux"};
    post.cookie = cookie;
    post.fields = {{"postData", petCome(client, first + k)}};
    bool done = false;
    http.post(post, [&](const mirelux::Http::Report& r) {
      if (r.kind == mirelux::Http::Report::Kind::Progress) return;
      done = true;
      if (r.kind != mirelux::Http::Report::Kind::Completion || r.status != 200 ||
          r.body.find("\"ret\":0") == std::string::npos)
        ++failures;
    });
    while (!done) {
      http.wait(5);
      http.poll();
    }
  }
  return failures;
}

// Arg 0: 1 when each client keeps its connection open, 0 for a new connection per post,
// 2 for the game's own client (libcurl, which keeps its connection open).
void BM_ServerStoresRecordsFrom8Clients(benchmark::State& state) {
  constexpr int CLIENTS = 8;
  constexpr int POSTS_PER_CLIENT = 250;
  const bool keepAlive = state.range(0) == 1;
  const auto dir = std::filesystem::temp_directory_path() / ("mirelux-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  SqliteStore store((dir / "records.sqlite3").string());
  ServerOptions options;
  options.port = 0;
  GameServer server(options, store);
  const int port = server.start();
  std::int64_t round = 0;
  std::atomic<int> failures{0};

  for (auto _ : state) {
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c)
      clients.emplace_back([&, c] {
        if (state.range(0) == 2) {
          failures += postWithGameClient(port, c, round * POSTS_PER_CLIENT, POSTS_PER_CLIENT);
          return;
        }
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(keepAlive);
        client.set_tcp_nodelay(true);
        httplib::Headers headers = {{"Cookie", sessionCookie(port, c)}};
        for (int k = 0; k < POSTS_PER_CLIENT; ++k) {
          httplib::MultipartFormDataItems form = {{"postData", petCome(c, round * POSTS_PER_CLIENT + k), "", ""}};
          auto r = client.Post("/api/sync/add", headers, form);
          if (!r || r->status != 200 || r->body.find("\"ret\":0") == std::string::npos) ++failures;
        }
      });
    for (auto& t : clients) t.join();
    ++round;
  }
  state.SetItemsProcessed(state.iterations() * CLIENTS * POSTS_PER_CLIENT);
  state.counters["failures"] = failures.load();
  state.counters["stored"] = static_cast<double>(store.count());
  server.stop();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ServerStoresRecordsFrom8Clients)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

}  // namespace
