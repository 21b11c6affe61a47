#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Console.h"
#include "core/HostFunctions.h"
#include "net/SqliteDatabase.h"

namespace mirelux::test {

// A fresh folder per test holding the database file, a host served on it, and a second,
// independent connection for looking at what really is in the file.
class SqliteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("mirelux-sql-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    file = dir / "mirelux.db";
    attachSqliteDatabase(host, file, console);
  }
  void TearDown() override {
    host = HostFunctions{};  // closes the connection
    std::filesystem::remove_all(dir);
  }

  // Runs `sql` on its own connection and gives every row's columns as text ("NULL" for null).
  std::vector<std::vector<std::string>> inspect(const std::string& sql) const {
    std::vector<std::vector<std::string>> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << file << " for inspection";
      sqlite3_close_v2(db);
      return out;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "inspection failed: " << sqlite3_errmsg(db) << " in " << sql;
    } else {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.push_back(t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))) : "NULL");
        }
        out.push_back(std::move(row));
      }
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return out;
  }

  // The schema and every row of every table, as one text: equal texts mean equal databases.
  std::string dump() const {
    std::string out;
    for (const auto& t : inspect("SELECT name, type, sql FROM sqlite_master ORDER BY name")) {
      out += t[0] + ": " + t[2] + "\n";
      if (t[1] != "table") continue;
      std::string quoted = "\"";
      for (char ch : t[0]) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      quoted += "\"";
      for (const auto& row : inspect("SELECT * FROM " + quoted + " ORDER BY rowid")) {
        for (const auto& v : row) out += "[" + v + "]";
        out += "\n";
      }
    }
    return out;
  }

  std::vector<std::string> tableNames() const {
    std::vector<std::string> names;
    for (const auto& r : inspect("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
      names.push_back(r[0]);
    return names;
  }

  std::filesystem::path dir;
  std::filesystem::path file;
  CapturingConsole console;
  HostFunctions host;
};

}  // namespace mirelux::test
