#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/HostFunctions.h"

struct sqlite3;

namespace mirelux {

class Console;

// The host's local database on an SQLite file. The file is opened (and created, with its
// folder) on first use, not when the object is made. Every statement is one SQL statement
// whose "?" parameters take the given values in order, each bound with its own type:
// null, whole number (booleans as 0 and 1), real number, text (bytes kept verbatim, NUL
// bytes included) or blob (a JSON binary value). Rows come back as maps from column name
// to value with the column's SQLite type.
//
// Failures (the file cannot be opened, a statement does not prepare, its values do not
// match its parameters, a step fails) are written to the console's diagnostics and given
// back as false or as no rows; the database is left as it was.
class SqliteDatabase {
 public:
  using Statement = HostFunctions::Statement;
  using Row = HostFunctions::Row;

  SqliteDatabase(std::filesystem::path file, Console& console);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Runs a statement and gives its rows (none on failure).
  std::vector<Row> query(const Statement& statement);
  // Runs a statement, dropping any rows; true on success.
  bool execute(const Statement& statement);
  // Runs the statements in order as one transaction. When one fails, none of them stays:
  // the transaction is rolled back whole, the failure is reported, and false is given.
  // Statements that begin or end transactions of their own are refused inside it.
  bool transaction(const std::vector<Statement>& statements);

  const std::filesystem::path& file() const { return file_; }
  bool isOpen() const { return db_ != nullptr; }

 private:
  bool open();
  // Prepares, binds and steps one statement; rows go to `rows` when it is given.
  bool run(const Statement& statement, std::vector<Row>* rows, std::string& error);
  bool runControl(const char* sql, std::string& error);
  void rollback();
  void report(const std::string& what, const std::string& error, const std::string& sql);
  static int authorize(void* self, int action, const char*, const char*, const char*, const char*);

  std::filesystem::path file_;
  Console& console_;
  sqlite3* db_ = nullptr;
  bool insideTransaction_ = false;
};

// Serves the host's dbQuery, dbExecute and dbTransaction on the SQLite file `file`
// (opened on first use). The three functions share one connection, which closes when
// the last copy of them is gone. `console` must outlive them.
void attachSqliteDatabase(HostFunctions& host, std::filesystem::path file, Console& console);

}  // namespace mirelux
