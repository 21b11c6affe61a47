// The game server at its limit: event records stored per second and the latency of each
// add, for 1, 8, 32 and 128 clients (each one request at a time on a kept-alive
// connection, as the game posts), on SQLite and on PostgreSQL, with one and with two
// mirelux-server processes sharing the store. Beside each figure stands the limit
// measured in the same run: the same records inserted straight into the same database,
// in batches of 100, in one loop. The counters print server/limit as `ratio`.
//
// By hand: build/bench/server_bench --benchmark_filter=ServerAdds
// MIRELUX_BENCH_SECONDS sets how long each load runs (default 3; CI runs 0.3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "server/RecordCheck.h"
#include "server/RecordStore.h"
#include "support/LoopbackSocket.h"
#include "support/PostgresCluster.h"

extern char** environ;

namespace {

using namespace mirelux::server;
using Clock = std::chrono::steady_clock;

constexpr const char* SECRET = "the-bench-servers-shared-secret";
constexpr std::size_t LIMIT_BATCH = 100;

double loadSeconds() {
  const char* v = std::getenv("MIRELUX_BENCH_SECONDS");
  const double s = v ? std::atof(v) : 3.0;
  return s > 0 ? s : 3.0;
}

std::string petCome(int client, std::int64_t k) {
  return nlohmann::json{{"idx", 0},
                        {"ver", "1.0.0"},
                        {"params",
                         {{"sync",
                           {{"name", "pet_come"},
                            {"type", 6},
                            {"synctime", 1'700'000'000 + k},
                            {"petId", 2000 + client},
                            {"before", {{"petState", 2}}},
                            {"after", {{"petState", 2}}}}}}}}
      .dump();
}

// One kept-alive connection that sends a request and reads its whole answer.
class Connection {
 public:
  explicit Connection(int port) : fd_(mirelux::test::connectToLoopback(port)), ok_(fd_ >= 0) {}
  ~Connection() { ::close(fd_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // POSTs a form with the one field postData; gives the status and the body.
  std::pair<int, std::string> post(const std::string& path, const std::string& cookie, const std::string& postData) {
    const std::string body =
        "--b\r\nContent-Disposition: form-data; name=\"postData\"\r\n\r\n" + postData + "\r\n--b--\r\n";
    std::string request =
        "POST " + path + " HTTP/1.1\r\nHost: bench\r\nContent-Type: multipart/form-data; boundary=b\r\n";
    if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    if (!ok_ || ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
      return {0, {}};
    std::string in;
    char buf[8192];
    std::size_t headerEnd = std::string::npos, length = 0;
    while (true) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return {0, {}};
      in.append(buf, static_cast<std::size_t>(n));
      if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
        std::string lower = in.substr(0, headerEnd);
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        const auto at = lower.find("content-length:");
        length = at == std::string::npos ? 0 : std::stoul(lower.substr(at + 15));
      }
      if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + length) break;
    }
    return {std::atoi(in.c_str() + 9), in.substr(headerEnd + 4, length)};
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

// One mirelux-server process; its port from the line it prints.
class ServerProcess {
 public:
  explicit ServerProcess(const std::string& db) {
    const std::string program = std::string(MIRELUX_BUILD_DIR) + "/src/mirelux-server";
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args{program, "--port", "0", "--db", db};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::setenv("MIRELUX_SESSION_SECRET", SECRET, 1);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::FILE* f = ::fdopen(out[0], "r");
    char line[512] = {0};
    if (f && std::fgets(line, sizeof line, f)) {
      const std::string text = line;
      const auto colon = text.find(':', text.find("127.0.0.1"));
      if (colon != std::string::npos) port_ = std::atoi(text.c_str() + colon + 1);
    }
    if (f) std::fclose(f);
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

std::string login(int port, const std::string& ssid) {
  Connection c(port);
  const auto [status, body] =
      c.post("/api/login", "",
             nlohmann::json{{"idx", 0}, {"ver", "1.0.0"}, {"params", {{"ssid", ssid}, {"key", "bench-login-key-0123"}}}}
                 .dump());
  if (status != 200) return {};
  const auto res = nlohmann::json::parse(body).at("res");
  return "korvandel_ssid=" + ssid + ";korvandel_check=" + res.at("check").get<std::string>() +
         ";korvandel_verify=" + res.at("verify").get<std::string>();
}

double percentile(std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
  return sorted[at];
}

// The same records straight into the database in batches: rows per second.
double storeLimit(const std::string& db, std::size_t rows) {
  auto store = openStore(db);
  rows = std::max<std::size_t>(rows, 2000);
  std::vector<RecordStore::NewRecord> batch;
  const auto start = Clock::now();
  for (std::size_t k = 0; k < rows; ++k) {
    const int player = static_cast<int>(k % 128);
    batch.push_back({"limit" + std::to_string(player),
                     checkPostData(petCome(player, static_cast<std::int64_t>(k))).record->dump(), 1'700'000'000});
    if (batch.size() == LIMIT_BATCH) {
      store->addBatch(batch);
      batch.clear();
    }
  }
  if (!batch.empty()) store->addBatch(batch);
  return static_cast<double>(rows) / std::chrono::duration<double>(Clock::now() - start).count();
}

// Args: engine (0 SQLite, 1 PostgreSQL), server processes, clients.
void BM_ServerAdds(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  const int processes = static_cast<int>(state.range(1));
  const int clients = static_cast<int>(state.range(2));
  const auto dir = std::filesystem::temp_directory_path() / ("mirelux-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string db = (dir / "records.sqlite3").string();
  if (postgres) {
    auto* cluster = mirelux::server::test::PostgresCluster::shared();
    if (!cluster) {
      state.SkipWithError(("no PostgreSQL: " + mirelux::server::test::PostgresCluster::missing()).c_str());
      return;
    }
    db = cluster->freshDatabase();
  }
  { openStore(db); }  // the schema, before the servers race to make it
  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (int k = 0; k < processes; ++k) {
    servers.push_back(std::make_unique<ServerProcess>(db));
    if (servers.back()->port() == 0) {
      state.SkipWithError("mirelux-server did not start");
      return;
    }
  }
  std::vector<std::string> cookies;
  for (int c = 0; c < clients; ++c)
    cookies.push_back(login(servers[c % processes]->port(), "bench" + std::to_string(c)));

  std::atomic<long> stored{0}, failures{0};
  std::vector<std::vector<double>> latencies(clients);
  double seconds = 0;
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&, c] {
        Connection conn(servers[c % processes]->port());
        auto& mine = latencies[c];
        mine.reserve(100000);
        for (std::int64_t k = 0; !stop.load(std::memory_order_relaxed); ++k) {
          const std::string record = petCome(c, k);
          const auto before = Clock::now();
          const auto [status, body] = conn.post("/api/sync/add", cookies[c], record);
          mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
          if (status == 200 && body.find("\"ret\":0") != std::string::npos)
            ++stored;
          else
            ++failures;
          if (status == 0) break;
        }
      });
    std::this_thread::sleep_for(std::chrono::duration<double>(loadSeconds()));
    stop = true;
    for (auto& t : threads) t.join();
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
  }
  servers.clear();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  const double rate = static_cast<double>(stored.load()) / seconds;
  const double limit = storeLimit(db, static_cast<std::size_t>(stored.load()));
  state.counters["records_per_s"] = rate;
  state.counters["limit_per_s"] = limit;
  state.counters["ratio"] = rate / limit;
  state.counters["p50_ms"] = percentile(all, 0.50);
  state.counters["p99_ms"] = percentile(all, 0.99);
  state.counters["p999_ms"] = percentile(all, 0.999);
  state.counters["max_ms"] = all.empty() ? 0 : all.back();
  state.counters["failures"] = static_cast<double>(failures.load());
  state.SetLabel(std::string(postgres ? "postgresql" : "sqlite") + ", " + std::to_string(processes) + " process" +
                 (processes > 1 ? "es" : "") + ", " + std::to_string(clients) + " clients");
  std::filesystem::remove_all(dir);
}

void Loads(benchmark::internal::Benchmark* b) {
  for (int engine : {0, 1})
    for (int processes : {1, 2})
      for (int clients : {1, 8, 32, 128}) b->Args({engine, processes, clients});
}
BENCHMARK(BM_ServerAdds)->Apply(Loads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
