#pragma once
// The same store tests on both engines: an SQLite file in a scratch directory, and a
// fresh database in the tests' own PostgreSQL cluster.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "server/RecordStore.h"
#include "support/PostgresCluster.h"

namespace mirelux::server::test {

struct ScratchDir {
  explicit ScratchDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / ("mirelux-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// Parameter "sqlite" or "postgresql".
class OnEachEngine : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql") {
      if (!PostgresCluster::missing().empty()) GTEST_SKIP() << PostgresCluster::missing();
      PostgresCluster* cluster = PostgresCluster::shared();
      ASSERT_NE(cluster, nullptr) << "the test's PostgreSQL cluster did not start";
      address_ = cluster->freshDatabase();
    } else {
      address_ = (dir_.path / "records.sqlite3").string();
    }
  }
  // The store's address: opening it again reaches the same records.
  const std::string& address() const { return address_; }
  std::unique_ptr<RecordStore> open() { return openStore(address_); }

  ScratchDir dir_{"store"};
  std::string address_;
};

inline std::string engineName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

#define MIRELUX_ON_EACH_ENGINE(suite)                                                 \
  INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::Values("sqlite", "postgresql"), \
                           ::mirelux::server::test::engineName)

}  // namespace mirelux::server::test
