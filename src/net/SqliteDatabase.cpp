/*
 * Runs SQL statements with bound JSON values on one SQLite connection and turns result rows back
 * into JSON values. query, execute and transaction first call open, which connects once, and then
 * use run, which prepares, checks, binds and steps a single statement. run leaves its error as
 * text for the caller to report, so transaction can roll back first. While insideTransaction_ is
 * set, the authorizer refuses transaction statements; the flag must be off before the class
 * prepares its own COMMIT or ROLLBACK.
 */
#include "net/SqliteDatabase.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <system_error>

#include "base/Console.h"

namespace mirelux {

namespace {

// Finalizes a statement on each of run's many early returns.
struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using PreparedStatement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Words for the kinds bindValue refuses; the default case covers a discarded JSON value.
std::string describe(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::array:
      return "a list";
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "a value of no column type";
  }
}

// Binds value `v` to parameter `index` (1-based); on failure says why in `error`.
bool bindValue(sqlite3_stmt* stmt, int index, const nlohmann::json& v, std::string& error) {
  int rc = SQLITE_OK;
  using T = nlohmann::json::value_t;
  switch (v.type()) {
    case T::null:
      rc = sqlite3_bind_null(stmt, index);
      break;
    case T::boolean:
      rc = sqlite3_bind_int64(stmt, index, v.get<bool>() ? 1 : 0);
      break;
    case T::number_integer:
      rc = sqlite3_bind_int64(stmt, index, v.get<std::int64_t>());
      break;
    case T::number_unsigned: {
      auto u = v.get<std::uint64_t>();
      // SQLite's whole numbers are signed 64-bit: 9223372036854775807 is bound, while
      // 9223372036854775808 is refused because the cast would make it negative.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        error = "value " + std::to_string(index) + " (" + std::to_string(u) + ") is too large for a whole number";
        return false;
      }
      rc = sqlite3_bind_int64(stmt, index, static_cast<std::int64_t>(u));
      break;
    }
    case T::number_float:
      rc = sqlite3_bind_double(stmt, index, v.get<double>());
      break;
    case T::string: {
      const auto& s = v.get_ref<const std::string&>();
      // SQLITE_TRANSIENT makes SQLite copy the bytes, so the statement does not depend on the JSON
      // value; the explicit length keeps NUL bytes.
      rc = sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case T::binary: {
      const auto& b = v.get_binary();
      rc = sqlite3_bind_blob64(stmt, index, b.data(), b.size(), SQLITE_TRANSIENT);
      break;
    }
    default:
      error = "value " + std::to_string(index) + " is " + describe(v) + ", which cannot be stored in a column";
      return false;
  }
  if (rc != SQLITE_OK) {
    error = "value " + std::to_string(index) + " cannot be bound: " + sqlite3_errstr(rc);
    return false;
  }
  return true;
}

// SQLite types each stored value, not just the column, so one column can give different JSON types
// in different rows.
nlohmann::json columnValue(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      // Asked after the text pointer, because fetching the text may convert the value and so
      // change its byte count.
      int bytes = sqlite3_column_bytes(stmt, i);
      return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, i));
      int bytes = sqlite3_column_bytes(stmt, i);
      std::vector<std::uint8_t> copy;
      // SQLite gives a null pointer for a blob of length zero; the result is then an empty binary
      // value, not null.
      if (data) copy.assign(data, data + bytes);
      return nlohmann::json::binary(std::move(copy));
    }
    default:
      return nullptr;
  }
}

// The statement text as shown in a diagnostic: its start only, for very long statements.
std::string shortened(const std::string& sql) {
  // A text of 200 bytes is shown whole; one of 201 shows its first 200 and "...".
  constexpr std::size_t LIMIT = 200;
  return sql.size() <= LIMIT ? sql : sql.substr(0, LIMIT) + "...";
}

}  // namespace

SqliteDatabase::SqliteDatabase(std::filesystem::path file, Console& console)
    : file_(std::move(file)), console_(console) {}

SqliteDatabase::~SqliteDatabase() {
  if (db_) sqlite3_close_v2(db_);
}

// db_ is set only at the end, so after a failure the next call tries again.
bool SqliteDatabase::open() {
  if (db_) return true;
  std::error_code ec;
  // The error code is not looked at: a folder that could not be made shows up as the open failure
  // below.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file_.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails. It carries the message and must
    // still be closed, after the message has been copied.
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    console_.diag("database: cannot open \"" + file_.string() + "\": " + why);
    return false;
  }
  sqlite3_extended_result_codes(db, 1);
  // Waits up to two seconds for a lock held by another connection before a statement fails as
  // busy.
  sqlite3_busy_timeout(db, 2000);
  // SQLite keeps this pointer; the class cannot be copied, and its destructor closes the
  // connection.
  sqlite3_set_authorizer(db, &SqliteDatabase::authorize, this);
  db_ = db;
  return true;
}

// Inside a transaction of ours, a statement may not begin, commit or roll back one of
// its own: that would commit part of the list or leave the rest outside the transaction.
int SqliteDatabase::authorize(void* self, int action, const char*, const char*, const char*, const char*) {
  // SQLite asks while preparing, so a refused statement fails before it has any effect. Savepoints
  // have an action code of their own and are let through.
  auto* me = static_cast<SqliteDatabase*>(self);
  if (me->insideTransaction_ && action == SQLITE_TRANSACTION) return SQLITE_DENY;
  return SQLITE_OK;
}

bool SqliteDatabase::run(const Statement& statement, std::vector<Row>* rows, std::string& error) {
  const std::string& sql = statement.sql;
  // SQLite stops reading at a NUL, so the text after it would be dropped silently.
  if (sql.find('\0') != std::string::npos) {
    error = "the statement text holds a NUL byte";
    return false;
  }
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "the statement text is too long";
    return false;
  }
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
  PreparedStatement stmt(raw);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  // Blank text or a lone comment prepares without error but gives no statement.
  if (!stmt) {
    error = "the statement text holds no statement";
    return false;
  }
  // Only one statement per text: a second one would otherwise be dropped without a word.
  const char* end = sql.data() + sql.size();
  // Preparing the rest tells harmless endings from a second statement: "SELECT 1; " passes because
  // the rest is blank, "SELECT 1; SELECT 2" is refused. A rest that does not even parse is refused
  // too.
  if (tail && tail < end) {
    sqlite3_stmt* rawRest = nullptr;
    int restRc = sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &rawRest, nullptr);
    PreparedStatement rest(rawRest);
    if (restRc != SQLITE_OK || rest) {
      error = "the statement text holds more than one statement";
      return false;
    }
  }

  int parameters = sqlite3_bind_parameter_count(stmt.get());
  // SQLite would treat a parameter without a value as NULL, so a mismatch is refused before
  // anything runs. The count is the highest parameter number: "?1" used twice needs one value.
  if (static_cast<std::size_t>(parameters) != statement.values.size()) {
    error = "the statement has " + std::to_string(parameters) + " parameters but " +
            std::to_string(statement.values.size()) + " values were given";
    return false;
  }
  for (int i = 0; i < parameters; ++i)
    if (!bindValue(stmt.get(), i + 1, statement.values[static_cast<std::size_t>(i)], error)) return false;

  // Rows gather here and reach the caller only on success, so a step that fails midway hands out
  // no partial result.
  std::vector<Row> found;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    // Unwanted rows are still stepped through, so that the statement runs to its end.
    if (!rows) continue;
    Row row;
    int columns = sqlite3_column_count(stmt.get());
    for (int c = 0; c < columns; ++c) {
      const char* name = sqlite3_column_name(stmt.get(), c);
      // A repeated column name keeps its last value: "SELECT a.id, b.id" with both columns named
      // "id" gives one entry, from b.
      row[name ? name : ""] = columnValue(stmt.get(), c);
    }
    found.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  if (rows) *rows = std::move(found);
  return true;
}

bool SqliteDatabase::runControl(const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db_);
  // The message is SQLite's memory and is freed after copying; freeing null does nothing.
  sqlite3_free(message);
  return false;
}

void SqliteDatabase::rollback() {
  // Some errors, such as a full disk, can make SQLite roll back on its own; a second ROLLBACK
  // would then fail and add a misleading report.
  if (sqlite3_get_autocommit(db_)) return;  // already rolled back by the database itself
  std::string error;
  if (!runControl("ROLLBACK", error)) report("rollback", error, "ROLLBACK");
}

void SqliteDatabase::report(const std::string& what, const std::string& error, const std::string& sql) {
  console_.diag("database: " + what + " failed: " + error + " in: " + shortened(sql));
}

std::vector<SqliteDatabase::Row> SqliteDatabase::query(const Statement& statement) {
  if (!open()) return {};
  std::vector<Row> rows;
  std::string error;
  if (!run(statement, &rows, error)) {
    report("query", error, statement.sql);
    return {};
  }
  return rows;
}

bool SqliteDatabase::execute(const Statement& statement) {
  if (!open()) return false;
  std::string error;
  if (!run(statement, nullptr, error)) {
    report("statement", error, statement.sql);
    return false;
  }
  return true;
}

bool SqliteDatabase::transaction(const std::vector<Statement>& statements) {
  if (!open()) return false;
  std::string error;
  // IMMEDIATE takes the write lock at the start, so a database locked by another writer fails
  // here, before any statement has run.
  if (!runControl("BEGIN IMMEDIATE", error)) {
    report("transaction", error, "BEGIN IMMEDIATE");
    return false;
  }
  insideTransaction_ = true;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    bool ok = run(statements[i], nullptr, error);
    // Autocommit being on again means the transaction is gone, and each further statement would be
    // committed by itself.
    if (ok && sqlite3_get_autocommit(db_)) {
      ok = false;
      error = "the transaction ended early";
    }
    if (!ok) {
      // Cleared first, or the authorizer would refuse the ROLLBACK. rollback keeps its own error
      // text, so the cause reported below is still the statement's.
      insideTransaction_ = false;
      rollback();
      report("transaction rolled back whole: statement " + std::to_string(i + 1) + " of " +
                 std::to_string(statements.size()),
             error, statements[i].sql);
      return false;
    }
  }
  insideTransaction_ = false;
  if (!runControl("COMMIT", error)) {
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
    rollback();
    report("transaction rolled back whole: its commit", error, "COMMIT");
    return false;
  }
  return true;
}

// Replaces whatever the three members held before.
void attachSqliteDatabase(HostFunctions& host, std::filesystem::path file, Console& console) {
  auto db = std::make_shared<SqliteDatabase>(std::move(file), console);
  host.dbQuery = [db](const HostFunctions::Statement& s) { return db->query(s); };
  host.dbExecute = [db](const HostFunctions::Statement& s) { return db->execute(s); };
  host.dbTransaction = [db](const std::vector<HostFunctions::Statement>& list) { return db->transaction(list); };
}

}  // namespace mirelux
