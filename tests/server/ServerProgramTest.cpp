/*
 * Runs the built server binary as a child process and judges it from outside, by its output, exit
 * code, HTTP replies and files. Program starts the child in its constructor and kills it in its
 * destructor unless exitCode() has already reaped it. A test that expects service waits for the
 * first output line, then sends SIGTERM and collects the exit code. A test that expects a refusal
 * reads the error stream to its end and then checks the code.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <httplib.h>
#include <nlohmann/json.hpp>

// POSIX leaves this declaration to the program. Passing it on lets the child see the variables
// that a test has set with setenv.
extern char** environ;

namespace mirelux::server {
namespace {

const std::string PROGRAM = std::string(MIRELUX_BUILD_DIR) + "/src/mirelux-server";

// The program run with `args`, its standard output and error going to pipes.
struct Program {
  // Taken by value because argv points into these strings, which have to be writable and live
  // until posix_spawn returns.
  explicit Program(std::vector<std::string> args) {
    int out[2], err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they were added: the write ends become
    // descriptors 1 and 2, then its copies of the read ends are closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<char*> argv{const_cast<char*>(PROGRAM.c_str())};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid, PROGRAM.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends are closed by now. If they stayed open, fgets would never see the
    // end of the output and errors() would wait for ever.
    stdoutFile = ::fdopen(out[0], "r");
    stderrFile = ::fdopen(err[0], "r");
  }
  ~Program() {
    // A test that leaves early through a failed ASSERT must not leave a server running. After
    // exitCode() the pid has been reaped and may belong to another process, so it must not be
    // signalled.
    if (pid > 0 && !exited) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    std::fclose(stdoutFile);
    std::fclose(stderrFile);
  }
  // Blocks until a line arrives or the child closes its output, which gives an empty string. A
  // line of more than 511 characters comes in pieces.
  std::string line() {
    char buf[512];
    return std::fgets(buf, sizeof buf, stdoutFile) ? std::string(buf) : std::string();
  }
  // Returns only once the child has closed its error stream, so call it after the signal or for a
  // run that ends by itself.
  std::string errors() {
    std::string all;
    char buf[512];
    while (std::fgets(buf, sizeof buf, stderrFile)) all += buf;
    return all;
  }
  // Reaps the child, so it works once per Program. Death by a signal gives -1; a 0 after SIGTERM
  // therefore means that the program handled the signal and exited normally.
  int exitCode() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    exited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t pid = -1;
  bool exited = false;
  std::FILE* stdoutFile = nullptr;
  std::FILE* stderrFile = nullptr;
};

TEST(ServerProgram, ServesUntilTerminatedAndKeepsItsRecords) {
  const auto db =
      std::filesystem::temp_directory_path() / ("mirelux-program-" + std::to_string(::getpid()) + ".sqlite3");
  std::filesystem::remove(db);
  Program p({"--port", "0", "--db", db.string()});
  const std::string first = p.line();
  ASSERT_NE(first.find("mirelux-server listening on http://127.0.0.1:"), std::string::npos) << first;
  const int port = std::stoi(first.substr(first.rfind(':') + 1));
  httplib::Client client("127.0.0.1", port);
  auto ping = client.Get("/api/ping");
  ASSERT_TRUE(ping);
  EXPECT_EQ(nlohmann::json::parse(ping->body).at("res").at("server"), "mirelux-server");
  ::kill(p.pid, SIGTERM);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_NE(p.errors().find("running on the built-in session secret, fit for local play only"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(db));
  // SQLite's write-ahead log keeps two companion files beside the database. Removing a file that
  // does not exist is no error here.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix);
}

TEST(ServerProgram, BadOptionsAndUnusableFilesEndWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  // In these rows code 2 goes with refused settings and code 1 with a record store that cannot be
  // opened.
  const Case cases[] = {
      {{"--port", "eighty"}, 2, "mirelux-server: --port needs a whole number from 0 to 65535, got 'eighty'"},
      {{"--nonsense"}, 2, "unknown option '--nonsense'"},
      {{"--port", "0", "--db", "/nonexistent/dir/r.sqlite3"},
       1,
       "cannot open the record file /nonexistent/dir/r.sqlite3"},
      {{"--bind", "0.0.0.0", "--port", "0", "--db", ":memory:"},
       2,
       "refusing to listen on 0.0.0.0 with the built-in session secret"},
      {{"--config", "/nonexistent/server.conf"}, 2, "cannot read the config file /nonexistent/server.conf"},
      {{"--port", "0", "--db", "postgresql://nobody@127.0.0.1:1/none"}, 1, "cannot connect to the PostgreSQL database"},
  };
  for (const auto& c : cases) {
    Program p(c.args);
    // Reading comes before waiting, so the child cannot block on a full error pipe while the test
    // waits for its exit.
    const std::string errors = p.errors();
    EXPECT_EQ(p.exitCode(), c.code) << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
  Program help({"--help"});
  EXPECT_NE(help.line().find("usage: mirelux-server"), std::string::npos);
  EXPECT_EQ(help.exitCode(), 0);
}

// The secret from a config file or the environment, and no notice about the built-in one.
TEST(ServerProgram, TakesItsSecretFromTheConfigFileOrTheEnvironment) {
  const auto conf = std::filesystem::temp_directory_path() / ("mirelux-conf-" + std::to_string(::getpid()));
  // The temporary stream is destroyed at the end of the statement, which writes the file out
  // before the program reads it.
  std::ofstream(conf)
      << "# a server of our own\nsession_secret = a-secret-of-this-server-only\nport = 0\ndb = :memory:\n";
  {
    Program p({"--config", conf.string(), "--bind", "0.0.0.0"});
    EXPECT_NE(p.line().find("mirelux-server listening on http://0.0.0.0:"), std::string::npos);
    ::kill(p.pid, SIGTERM);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.errors(), "");
  }
  ::setenv("MIRELUX_SESSION_SECRET", "another-secret-from-the-environment", 1);
  {
    // The child gets its environment when it is spawned, so setenv has to come before the Program
    // it is meant for.
    Program p({"--port", "0", "--db", ":memory:"});
    EXPECT_NE(p.line().find("listening"), std::string::npos);
    ::kill(p.pid, SIGTERM);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.errors(), "");
  }
  ::setenv("MIRELUX_SESSION_SECRET", "short", 1);
  {
    Program p({"--port", "0", "--db", ":memory:"});
    EXPECT_NE(p.errors().find("MIRELUX_SESSION_SECRET needs at least 16 characters"), std::string::npos);
    EXPECT_EQ(p.exitCode(), 2);
  }
  ::unsetenv("MIRELUX_SESSION_SECRET");
  std::ofstream(conf) << "port = 0\nsecret = x\n";
  Program bad({"--config", conf.string()});
  EXPECT_NE(bad.errors().find(conf.string() + ":2: unknown setting 'secret'"), std::string::npos);
  EXPECT_EQ(bad.exitCode(), 2);
  std::filesystem::remove(conf);
}

TEST(ServerProgram, HelpIsShown) {
  Program help({"--help"});
  EXPECT_NE(help.line().find("usage: mirelux-server"), std::string::npos);
  EXPECT_EQ(help.exitCode(), 0);
}

}  // namespace
}  // namespace mirelux::server
