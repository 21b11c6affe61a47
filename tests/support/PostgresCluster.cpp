/*
 * Runs a throwaway PostgreSQL server for the tests and hands out databases in it. shared() starts
 * one cluster per process on first use: start() clears away clusters of dead processes, makes a
 * private directory, copies an initialised template into it and starts the server. The server
 * listens only on a Unix socket in that directory, so several clusters can run at once with the
 * same port number. Databases are then made and dropped through psql, and the destructor stops the
 * server and deletes the directory.
 */
#include "support/PostgresCluster.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirelux::server::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* PORT = "5432";  // only names the socket file in our own directory

// Debian puts each major version's programs in /usr/lib/postgresql/N/bin.
std::string binaryDirectory() {
  if (const char* d = std::getenv("MIRELUX_PG_BIN"); d && *d) return d;
  // Newest first, and a directory counts only if it holds all three programs.
  for (int v : {17, 16, 15, 14, 13}) {
    const std::string dir = "/usr/lib/postgresql/" + std::to_string(v) + "/bin";
    if (fs::exists(dir + "/initdb") && fs::exists(dir + "/pg_ctl") && fs::exists(dir + "/psql")) return dir;
  }
  return {};
}

// PostgreSQL refuses to run as root, so a root process runs its commands as nobody and hands the
// directories over to that user.
bool asRoot() { return ::geteuid() == 0; }

// Runs a shell command as the user PostgreSQL runs as; gives its exit status.
int run(const std::string& command) {
  // The command goes between single quotes and so must not contain any; double quotes pass. The cd
  // is needed because nobody may have no access to the caller's directory.
  std::string line = asRoot()
                         ? "setpriv --reuid=nobody --regid=nogroup --clear-groups -- sh -c 'cd / && " + command + "'"
                         : "sh -c 'cd / && " + command + "'";
  line += " >/dev/null 2>&1";
  return std::system(line.c_str());
}

void handOver(const fs::path& path) {
  if (!asRoot()) return;
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody && ::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) std::perror("chown");
}

}  // namespace

std::string PostgresCluster::missing() {
  if (binaryDirectory().empty())
    return "PostgreSQL's programs (initdb, pg_ctl, psql) are not installed: install the Debian package postgresql";
  if (asRoot() && std::system("command -v setpriv >/dev/null 2>&1") != 0)
    return "running as root, and setpriv (util-linux) is missing to run PostgreSQL as an unprivileged user";
  return {};
}

PostgresCluster* PostgresCluster::shared() {
  // Runs once, even with several threads. A failed start leaves a null pointer for the rest of the
  // process and is not tried again.
  static std::unique_ptr<PostgresCluster> cluster = []() -> std::unique_ptr<PostgresCluster> {
    if (!missing().empty()) return nullptr;
    std::unique_ptr<PostgresCluster> c(new PostgresCluster());
    if (!c->start()) return nullptr;
    return c;
  }();
  return cluster.get();
}

// A test program that crashed left its cluster running: stop those whose owner is gone.
static void stopOrphans(const std::string& bin) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(ec), ec)) {
    const std::string name = entry.path().filename().string();
    // The template shares the prefix but belongs to no single process, so it is skipped by name.
    if (name.rfind("mirelux-pg-", 0) != 0 || name.find("template") != std::string::npos) continue;
    std::ifstream in(entry.path() / "owner");
    long pid = 0;
    // Signal 0 sends nothing and only asks about the process. A directory without a readable pid
    // is left alone: its process may be about to write it.
    if (!(in >> pid) || pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
    run(bin + "/pg_ctl -D " + entry.path().string() + "/data -m immediate -w stop");
    fs::remove_all(entry.path(), ec);
  }
}

bool PostgresCluster::start() {
  const std::string bin = binaryDirectory();
  stopOrphans(bin);
  // In $TMPDIR when set (a bench may put the cluster on a memory file system), else /tmp.
  std::string pattern = (fs::temp_directory_path() / "mirelux-pg-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (!::mkdtemp(pattern.data())) return false;
  dir_ = pattern;
  ::chmod(dir_.c_str(), 0755);
  handOver(dir_);
  std::ofstream(dir_ + "/owner") << ::getpid() << "\n";
  const std::string data = dir_ + "/data";

  // The template: made once per user and PostgreSQL version, under a lock.
  const std::string version = fs::path(bin).parent_path().filename().string();
  const std::string tmpl =
      (fs::temp_directory_path() / ("mirelux-pg-template-" + version + "-" + std::to_string(::geteuid()))).string();
  {
    // The lock file lies beside the template, not in it, because the template may be deleted and
    // remade under the lock. Closing the descriptor releases it.
    const int lock = ::open((tmpl + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    // The ready file is written last and only after initdb succeeded, so a half-made template is
    // thrown away and built again.
    if (!fs::exists(tmpl + "/ready")) {
      fs::remove_all(tmpl);
      fs::create_directories(tmpl);
      ::chmod(tmpl.c_str(), 0755);
      handOver(tmpl);
      const int made =
          run(bin + "/initdb -D " + tmpl + "/data -U mirelux --auth=trust -E UTF8 --no-sync --no-instructions");
      if (made == 0) std::ofstream(tmpl + "/ready") << "made by the server tests\n";
    }
    if (lock >= 0) ::close(lock);
  }
  // cp -a keeps owner and mode, which the server checks on its data directory.
  if (!fs::exists(tmpl + "/ready") || run("cp -a " + tmpl + "/data " + data) != 0) {
    std::cerr << "PostgresCluster: initdb or the copy of its template failed in " << dir_ << "\n";
    return false;
  }
  // An empty listen_addresses turns TCP off. The settings that are off give up crash safety for
  // speed, which suits data that is deleted at the end.
  const std::string options = "-k " + dir_ + " -p " + PORT +
                              " -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
                              " -c max_connections=300 -c shared_buffers=32MB";
  // -w waits, for up to 60 seconds, until the server is ready, so psql can be used right
  // afterwards.
  if (run(bin + "/pg_ctl -D " + data + " -l " + dir_ + "/log -w -t 60 -o \"" + options + "\" start") != 0) {
    std::cerr << "PostgresCluster: pg_ctl start failed; see " << dir_ << "/log\n";
    return false;
  }
  running_ = true;
  return true;
}

PostgresCluster::~PostgresCluster() {
  if (running_) run(binaryDirectory() + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop");
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

long PostgresCluster::serverPid() const {
  std::ifstream in(dir_ + "/data/postmaster.pid");
  // The first line of postmaster.pid is the server's process id; 0 means it could not be read.
  long pid = 0;
  return in >> pid ? pid : 0;
}

std::string PostgresCluster::address(const std::string& database) const {
  // A host that starts with a slash makes libpq look for the socket in that directory.
  return "host=" + dir_ + " port=" + PORT + " user=mirelux dbname=" + database;
}

void PostgresCluster::dropDatabase(const std::string& address) {
  const auto at = address.rfind("dbname=");
  if (at == std::string::npos) return;
  // Skips the 7 characters of "dbname=" and reads to the next space, or to the end if there is
  // none: "dbname=t12_1" gives "t12_1".
  const std::string name = address.substr(at + 7, address.find(' ', at) - at - 7);
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return;  // only names made here
  // FORCE ends connections that are still open, which would otherwise make the drop fail.
  run(binaryDirectory() + "/psql -q -h " + dir_ + " -p " + PORT +
      " -U mirelux -d postgres -c \"DROP DATABASE IF EXISTS " + name + " WITH (FORCE)\"");
}

std::string PostgresCluster::freshDatabase() {
  // Process id and counter keep names apart, as in t4711_1, and use only characters that
  // dropDatabase accepts.
  const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++counter_);
  run(binaryDirectory() + "/psql -q -h " + dir_ + " -p " + PORT + " -U mirelux -d postgres -c \"CREATE DATABASE " +
      name + "\"");
  return address(name);
}

}  // namespace mirelux::server::test
