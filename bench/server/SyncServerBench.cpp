// The game server at its limit: event records stored per second and the latency of each
// add, for 1, 8, 32 and 128 clients (each one request at a time on a kept-alive
// connection, as the game posts), on SQLite and on PostgreSQL, with one and with two
// mirelux-server processes sharing the store. Beside each figure stands the limit
// measured in the same run: the same records inserted straight into the same database,
// in batches of 100, in one loop. The counters print server/limit as `ratio`.
//
// Horizontal scaling is measured as if each server ran on a machine of its own: on a
// machine with enough cores, every server process is held to its own, disjoint share of
// cores (2 by default), the same share whether one or two run, and the database and the
// clients to cores of their own. The label names the shares ("pinned: server 0-1 | 2-3,
// db 4-7, clients 8-14", or "unpinned" when there are too few cores), and the counters
// say how much of its share each took: `server_cpu` (cores busy per server process),
// `db_cpu` (the database's processes together) and `client_cpu` (this program), so the
// part that limits a load shows as the one at its share. On a shared machine other
// programs may run on the same cores: `others_on_server_cores` says how many cores'
// worth of other work ran on the servers' shares during the load.
//
// By hand: build/bench/server_bench --benchmark_filter=ServerAdds
// MIRELUX_BENCH_SECONDS sets how long each load runs (default 3; CI runs 0.3).
// MIRELUX_BENCH_SERVER_CORES and MIRELUX_BENCH_DB_CORES set the shares (default 2 and 4),
// MIRELUX_BENCH_UNPINNED=1 lets every part run on any core;
// MIRELUX_BENCH_SERVER_ARGS adds settings to every server's command line. The database
// cluster is made in $TMPDIR (TMPDIR=/dev/shm keeps it in memory) and each case's
// database is dropped after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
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

int setting(const char* name, int fallback) {
  const char* v = std::getenv(name);
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : fallback;
}

// Disjoint shares of the cores this program may use: one per server process (for two,
// so that one process has the same share as each of two), one for the database, the
// rest for the clients.
struct CoreShares {
  bool pinned = false;
  std::vector<std::vector<int>> servers;
  std::vector<int> database, clients;

  static const CoreShares& get() {
    static const CoreShares shares = [] {
      CoreShares c;
      cpu_set_t allowed;
      CPU_ZERO(&allowed);
      if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return c;
      std::vector<int> cores;
      for (int k = 0; k < CPU_SETSIZE; ++k)
        if (CPU_ISSET(k, &allowed)) cores.push_back(k);
      const auto perServer = static_cast<std::size_t>(setting("MIRELUX_BENCH_SERVER_CORES", 2));
      const auto forDatabase = static_cast<std::size_t>(setting("MIRELUX_BENCH_DB_CORES", 4));
      if (cores.size() < 2 * perServer + forDatabase + 2 || setting("MIRELUX_BENCH_UNPINNED", 0) == 1) return c;
      auto next = cores.begin();
      for (int p = 0; p < 2; ++p, next += static_cast<long>(perServer))
        c.servers.emplace_back(next, next + static_cast<long>(perServer));
      c.database.assign(next, next + static_cast<long>(forDatabase));
      c.clients.assign(next + static_cast<long>(forDatabase), cores.end());
      c.pinned = true;
      return c;
    }();
    return shares;
  }

  static std::string range(const std::vector<int>& cores) {
    if (cores.empty()) return "-";
    return cores.front() == cores.back() ? std::to_string(cores.front())
                                         : std::to_string(cores.front()) + "-" + std::to_string(cores.back());
  }
  std::string describe(int processes) const {
    if (!pinned) return "unpinned";
    std::string out = "pinned: server " + range(servers[0]);
    if (processes > 1) out += " | " + range(servers[1]);
    return out + ", db " + range(database) + ", clients " + range(clients);
  }
};

// Runs `what` on the calling thread held to `cores` (everything it starts inherits them),
// then gives the thread its cores back. Without a share it just runs `what`.
template <typename F>
auto onCores(const std::vector<int>& cores, F what) {
  cpu_set_t before;
  CPU_ZERO(&before);
  const bool pin = !cores.empty() && sched_getaffinity(0, sizeof before, &before) == 0;
  if (pin) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores) CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
  }
  struct Restore {
    bool pin;
    cpu_set_t* before;
    ~Restore() {
      if (pin) sched_setaffinity(0, sizeof *before, before);
    }
  } restore{pin, &before};
  return what();
}

// CPU seconds a process has used (user and system, all its threads).
double cpuSecondsOf(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  // After the name: state(3) ... utime(14) stime(15).
  for (int k = 3; k <= 15 && fields >> field; ++k)
    if (k == 14 || k == 15) ticks += std::atof(field.c_str());
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The same for a process and its children now alive (the database's backends).
double cpuSecondsWithChildren(long pid) {
  if (pid <= 0) return 0;
  double total = cpuSecondsOf(pid);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::ifstream in(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    long parent = 0;
    if (fields >> state >> parent && parent == pid) total += cpuSecondsOf(std::atol(name.c_str()));
  }
  return total;
}

// Busy seconds of each core since boot (all but idle and waiting for the disk), from /proc/stat.
std::vector<double> busySecondsPerCore() {
  std::vector<double> out;
  std::ifstream in("/proc/stat");
  std::string line;
  const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
  while (std::getline(in, line)) {
    if (line.rfind("cpu", 0) != 0 || line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[3]))) continue;
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    const auto core = static_cast<std::size_t>(std::atoi(name.c_str() + 3));
    double v[8] = {0};
    for (double& x : v) fields >> x;
    if (out.size() <= core) out.resize(core + 1, 0.0);
    out[core] = (v[0] + v[1] + v[2] + v[5] + v[6] + v[7]) / tick;  // user nice system irq softirq steal
  }
  return out;
}

double ownCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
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
    // Extra settings for trying the server's own (--io-threads 2 --commit-writers 2 ...).
    if (const char* extra = std::getenv("MIRELUX_BENCH_SERVER_ARGS")) {
      std::istringstream words(extra);
      for (std::string w; words >> w;) args.push_back(w);
    }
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
  long pid() const { return pid_; }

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

double percentile(const std::vector<double>& sorted, double p) {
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

// What one load gives: records stored, latencies, and how busy each part was.
struct LoadFigures {
  std::string error;  // the load did not run
  long stored = 0, failures = 0;
  double seconds = 0;
  std::vector<double> latencies;   // ms, sorted
  double serverCpu = 0;            // cores busy, of the busiest server process
  double serverCpuSeconds = 0;     // of all server processes together
  double dbCpu = 0;                // cores busy, the database's processes together
  double clientCpu = 0;            // cores busy, this program
  double othersOnServerCores = 0;  // cores' worth of other work on the servers' shares
  double rate() const { return seconds > 0 ? static_cast<double>(stored) / seconds : 0; }
};

// `clients` clients posting adds to `processes` fresh server processes on `db` for
// `loadSeconds()`, each process and the clients on their own cores.
LoadFigures runLoad(const std::string& db, long postmaster, int processes, int clients, const std::string& players) {
  LoadFigures out;
  const CoreShares& cores = CoreShares::get();
  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (int k = 0; k < processes; ++k) {
    servers.push_back(onCores(cores.pinned ? cores.servers[static_cast<std::size_t>(k)] : std::vector<int>{},
                              [&] { return std::make_unique<ServerProcess>(db); }));
    if (servers.back()->port() == 0) {
      out.error = "mirelux-server did not start";
      return out;
    }
  }
  // This thread and the clients it starts stay off the servers' and the database's cores.
  return onCores(cores.clients, [&] {
    std::vector<std::string> cookies;
    for (int c = 0; c < clients; ++c)
      cookies.push_back(login(servers[c % processes]->port(), players + std::to_string(c)));

    std::atomic<long> stored{0}, failures{0};
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    std::vector<double> serverCpuBefore;
    for (auto& s : servers) serverCpuBefore.push_back(cpuSecondsOf(s->pid()));
    const double dbCpuBefore = cpuSecondsWithChildren(postmaster);
    const double clientCpuBefore = ownCpuSeconds();
    const auto busyBefore = busySecondsPerCore();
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
          else if (++failures <= 3)
            std::fprintf(stderr, "server_bench: an add failed with HTTP %d: %s\n", status, body.substr(0, 300).c_str());
          if (status == 0) break;
        }
      });
    std::this_thread::sleep_for(std::chrono::duration<double>(loadSeconds()));
    stop = true;
    for (auto& t : threads) t.join();
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto busyAfter = busySecondsPerCore();
    if (cores.pinned) {
      double busy = 0;
      for (int k = 0; k < processes; ++k)
        for (int core : cores.servers[static_cast<std::size_t>(k)])
          if (static_cast<std::size_t>(core) < busyAfter.size() && static_cast<std::size_t>(core) < busyBefore.size())
            busy += busyAfter[static_cast<std::size_t>(core)] - busyBefore[static_cast<std::size_t>(core)];
      out.othersOnServerCores = busy / out.seconds;  // less the servers' own, below
    }
    for (std::size_t k = 0; k < servers.size(); ++k) {
      const double used = cpuSecondsOf(servers[k]->pid()) - serverCpuBefore[k];
      out.serverCpuSeconds += used;
      out.serverCpu = std::max(out.serverCpu, used / out.seconds);
    }
    if (postmaster > 0) out.dbCpu = (cpuSecondsWithChildren(postmaster) - dbCpuBefore) / out.seconds;
    out.clientCpu = (ownCpuSeconds() - clientCpuBefore) / out.seconds;
    if (cores.pinned)
      out.othersOnServerCores = std::max(0.0, out.othersOnServerCores - out.serverCpuSeconds / out.seconds);
    out.stored = stored.load();
    out.failures = failures.load();
    for (auto& l : latencies) out.latencies.insert(out.latencies.end(), l.begin(), l.end());
    std::sort(out.latencies.begin(), out.latencies.end());
    return out;
  });
}

// A scratch directory and the database of one case: an SQLite file in it, or a fresh
// database in the bench's PostgreSQL cluster (started once, on the database's cores).
struct CaseDatabase {
  std::filesystem::path dir;
  std::string address, error;
  long postmaster = 0;

  explicit CaseDatabase(bool postgres)
      : dir(std::filesystem::temp_directory_path() / ("mirelux-bench-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    address = (dir / "records.sqlite3").string();
    if (postgres) {
      auto* cluster =
          onCores(CoreShares::get().database, [] { return mirelux::server::test::PostgresCluster::shared(); });
      if (!cluster) {
        error = "no PostgreSQL: " + mirelux::server::test::PostgresCluster::missing();
        return;
      }
      postmaster = cluster->serverPid();
      address = cluster->freshDatabase();
      cluster_ = cluster;
    }
    try {
      openStore(address);  // the schema, before the servers race to make it
    } catch (const StoreError& e) {
      error = e.what();
    }
  }
  ~CaseDatabase() {
    if (cluster_) cluster_->dropDatabase(address);
    std::filesystem::remove_all(dir);
  }
  CaseDatabase(const CaseDatabase&) = delete;
  CaseDatabase& operator=(const CaseDatabase&) = delete;

 private:
  mirelux::server::test::PostgresCluster* cluster_ = nullptr;
};

// Args: engine (0 SQLite, 1 PostgreSQL), server processes, clients.
void BM_ServerAdds(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  const int processes = static_cast<int>(state.range(1));
  const int clients = static_cast<int>(state.range(2));
  CaseDatabase db(postgres);
  if (!db.error.empty()) {
    state.SkipWithError(db.error.c_str());
    return;
  }
  LoadFigures load;
  for (auto _ : state) {
    load = runLoad(db.address, db.postmaster, processes, clients, "bench");
    if (!load.error.empty()) {
      state.SkipWithError(load.error.c_str());
      return;
    }
    state.SetIterationTime(load.seconds);
  }
  const double limit =
      onCores(CoreShares::get().clients, [&] { return storeLimit(db.address, static_cast<std::size_t>(load.stored)); });
  auto& all = load.latencies;
  state.counters["records_per_s"] = load.rate();
  state.counters["limit_per_s"] = limit;
  state.counters["ratio"] = load.rate() / limit;
  state.counters["p50_ms"] = percentile(all, 0.50);
  state.counters["p99_ms"] = percentile(all, 0.99);
  state.counters["p999_ms"] = percentile(all, 0.999);
  state.counters["max_ms"] = all.empty() ? 0 : all.back();
  state.counters["failures"] = static_cast<double>(load.failures);
  state.counters["server_cpu"] = load.serverCpu;
  if (postgres) state.counters["db_cpu"] = load.dbCpu;
  state.counters["client_cpu"] = load.clientCpu;
  if (CoreShares::get().pinned) state.counters["others_on_server_cores"] = load.othersOnServerCores;
  state.SetLabel(std::string(postgres ? "postgresql" : "sqlite") + ", " + std::to_string(processes) + " process" +
                 (processes > 1 ? "es" : "") + ", " + std::to_string(clients) + " clients, " +
                 CoreShares::get().describe(processes));
}

// Two server processes against one on PostgreSQL, each on its own share of cores, with
// the same clients: loads of one and of two processes in turn (so that a change in the
// machine's other work falls on both alike), the median rate of each, and their ratio
// beside the goal of 1.6. `per_server_core_s` gives the records per CPU-second the
// servers spent, which other work on the machine moves less than the rate.
// Args: clients.
void BM_TwoServersOverOne(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  CaseDatabase db(true);
  if (!db.error.empty()) {
    state.SkipWithError(db.error.c_str());
    return;
  }
  constexpr int ROUNDS = 3;
  std::vector<LoadFigures> one, two;
  for (auto _ : state) {
    double seconds = 0;
    for (int round = 0; round < ROUNDS; ++round)
      for (int processes : {1, 2}) {
        auto load = runLoad(db.address, db.postmaster, processes, clients,
                            "r" + std::to_string(round) + "p" + std::to_string(processes) + "c");
        if (!load.error.empty()) {
          state.SkipWithError(load.error.c_str());
          return;
        }
        seconds += load.seconds;
        (processes == 1 ? one : two).push_back(std::move(load));
      }
    state.SetIterationTime(seconds);
  }
  auto median = [](std::vector<LoadFigures>& loads, auto figure) {
    std::vector<double> v;
    for (const auto& l : loads) v.push_back(figure(l));
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double rate1 = median(one, [](const LoadFigures& l) { return l.rate(); });
  const double rate2 = median(two, [](const LoadFigures& l) { return l.rate(); });
  auto perCore = [](const LoadFigures& l) { return l.serverCpuSeconds > 0 ? l.stored / l.serverCpuSeconds : 0; };
  state.counters["one_per_s"] = rate1;
  state.counters["two_per_s"] = rate2;
  state.counters["two_over_one"] = rate1 > 0 ? rate2 / rate1 : 0;
  state.counters["goal"] = 1.6;
  long failed = 0;
  for (const auto* loads : {&one, &two})
    for (const auto& l : *loads) failed += l.failures;
  state.counters["failures"] = static_cast<double>(failed);
  state.counters["one_server_cpu"] = median(one, [](const LoadFigures& l) { return l.serverCpu; });
  state.counters["two_server_cpu"] = median(two, [](const LoadFigures& l) { return l.serverCpu; });
  state.counters["one_per_server_core_s"] = median(one, perCore);
  state.counters["two_per_server_core_s"] = median(two, perCore);
  state.counters["one_db_cpu"] = median(one, [](const LoadFigures& l) { return l.dbCpu; });
  state.counters["two_db_cpu"] = median(two, [](const LoadFigures& l) { return l.dbCpu; });
  state.counters["two_client_cpu"] = median(two, [](const LoadFigures& l) { return l.clientCpu; });
  state.counters["one_others_on_server_cores"] =
      median(one, [](const LoadFigures& l) { return l.othersOnServerCores; });
  state.counters["two_others_on_server_cores"] =
      median(two, [](const LoadFigures& l) { return l.othersOnServerCores; });
  state.counters["two_p99_ms"] = median(two, [](const LoadFigures& l) { return percentile(l.latencies, 0.99); });
  state.SetLabel("postgresql, " + std::to_string(clients) + " clients, median of " + std::to_string(ROUNDS) +
                 " turns, " + CoreShares::get().describe(2));
}
BENCHMARK(BM_TwoServersOverOne)->Arg(128)->Arg(256)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void Loads(benchmark::internal::Benchmark* b) {
  for (int engine : {0, 1})
    for (int processes : {1, 2})
      for (int clients : {1, 8, 32, 128}) b->Args({engine, processes, clients});
}
BENCHMARK(BM_ServerAdds)->Apply(Loads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
