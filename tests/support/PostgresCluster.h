#pragma once
// A PostgreSQL cluster of the tests' own: made with initdb in a temporary directory,
// started with pg_ctl on a socket directory of its own (no TCP port), and removed when
// the test program ends. PostgreSQL refuses to run as root, so under root (as in CI) its
// programs run as the unprivileged user "nobody". The freshly made cluster is kept as a
// template beside it, so that the next test program copies it instead of running initdb.
#include <string>

namespace mirelux::server::test {

class PostgresCluster {
 public:
  // The cluster of this test program, started on first use; nullptr when PostgreSQL's
  // programs are not installed (then `missing()` says what is absent).
  static PostgresCluster* shared();
  static std::string missing();

  // A new, empty database in the cluster, as a libpq connection string.
  std::string freshDatabase();
  // Drops a database that freshDatabase() made (by its connection string), with what it
  // holds, so that a long run does not fill the disk.
  void dropDatabase(const std::string& address);
  // The connection string of a database that exists.
  std::string address(const std::string& database) const;
  // The postmaster's process id (its backends are its children), or 0.
  long serverPid() const;

  ~PostgresCluster();

 private:
  PostgresCluster() = default;
  bool start();

  std::string dir_;
  int counter_ = 0;
  bool running_ = false;
};

}  // namespace mirelux::server::test
