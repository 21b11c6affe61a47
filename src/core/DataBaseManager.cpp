/*
 * Turns names, values and conditions into SQL text with ? marks and a separate list of values,
 * then passes the pair to the host's functions. The static builders touch no database; the other
 * methods check that the needed host function is set, build the statement and hand back the host's
 * answer. The values must stand in the order of their marks, which decides the order in which the
 * builders put a statement together.
 */
#include "core/DataBaseManager.h"

#include "base/Console.h"

namespace mirelux {

namespace {

// " WHERE a = ? AND b IS ?" (a null value is compared with IS, so it matches null columns),
// or nothing when there are no conditions. The values are appended to `values`.
std::string whereClause(const DataBaseManager::Conditions& conditions, std::vector<nlohmann::json>& values) {
  // The empty text doubles as the sign that no condition has been written yet. Conditions a = 1
  // and b = null give WHERE "a" = ? AND "b" IS ? with both values bound, the null too, so marks
  // and values stay equal in number.
  std::string sql;
  for (const auto& c : conditions) {
    sql += sql.empty() ? " WHERE " : " AND ";
    sql += DataBaseManager::quoteIdentifier(c.fieldName);
    sql += c.fieldValue.is_null() ? " IS ?" : " = ?";
    values.push_back(c.fieldValue);
  }
  return sql;
}

}  // namespace

// The host functions are held by value and the console by reference.
DataBaseManager::DataBaseManager(HostFunctions host, Console& console) : host_(std::move(host)), console_(console) {}

std::string DataBaseManager::quoteIdentifier(const std::string& name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '"';
  for (char ch : name) {
    // Puts a second quote before the one copied below, so a"b comes out as "a""b".
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

// count(*) gives one row even when nothing matches, with 0 in it. The alias "count" is the column
// isTableExist looks up, so the two must change together.
DataBaseManager::Statement DataBaseManager::getTableExistString(const std::string& tableName) {
  return {"SELECT count(*) AS \"count\" FROM sqlite_master WHERE type = 'table' AND name = ?", {tableName}};
}

DataBaseManager::Statement DataBaseManager::getCreateTableString(const std::string& tableName,
                                                                 const std::vector<ColumnDefinition>& columns) {
  std::string sql = "CREATE TABLE " + quoteIdentifier(tableName) + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) sql += ", ";
    sql += quoteIdentifier(columns[i].name);
    // Types and constraints cannot be bound as parameters, so this text enters the statement as it
    // stands and must come from the calling code, never from data.
    if (!columns[i].attri.empty()) sql += " " + columns[i].attri;
  }
  sql += ")";
  return {sql, {}};
}

// No columns are named, so the values go in by the table's column order and must cover its
// columns. Two values give VALUES (?, ?).
std::optional<DataBaseManager::Statement> DataBaseManager::getInsertString(const std::string& tableName,
                                                                           const std::vector<Value>& values) {
  if (values.empty()) return std::nullopt;
  std::string sql = "INSERT INTO " + quoteIdentifier(tableName) + " VALUES (";
  for (std::size_t i = 0; i < values.size(); ++i) sql += i ? ", ?" : "?";
  sql += ")";
  return Statement{sql, values};
}

// Without conditions the statement has no WHERE and deletes every row of the table.
std::optional<DataBaseManager::Statement> DataBaseManager::getDeleteItemString(const std::string& tableName,
                                                                               const Conditions& conditions) {
  Statement s;
  s.sql = "DELETE FROM " + quoteIdentifier(tableName);
  s.sql += whereClause(conditions, s.values);
  return s;
}

std::optional<DataBaseManager::Statement> DataBaseManager::getSetValueString(
    const std::string& tableName, const std::map<std::string, Value>& newValues, const Conditions& conditions) {
  if (newValues.empty()) return std::nullopt;
  Statement s;
  s.sql = "UPDATE " + quoteIdentifier(tableName) + " SET ";
  bool first = true;
  for (const auto& [column, value] : newValues) {
    if (!first) s.sql += ", ";
    first = false;
    s.sql += quoteIdentifier(column) + " = ?";
    s.values.push_back(value);
  }
  // Must follow the loop, because the SET marks come before the WHERE marks. Setting b = 2 and a =
  // 1 where id = 7 binds 1, 2, 7, as the map walks its columns by name. Without conditions every
  // row is updated.
  s.sql += whereClause(conditions, s.values);
  return s;
}

DataBaseManager::Statement DataBaseManager::getSelectString(const std::string& tableName,
                                                            const std::vector<std::string>& columns,
                                                            const Conditions& conditions) {
  Statement s;
  s.sql = "SELECT ";
  if (columns.empty()) {
    s.sql += "*";
  } else {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) s.sql += ", ";
      s.sql += quoteIdentifier(columns[i]);
    }
  }
  s.sql += " FROM " + quoteIdentifier(tableName);
  s.sql += whereClause(conditions, s.values);
  return s;
}

// False also covers a host without a query function and an answer without a numeric count, so it
// does not prove that the table is absent.
bool DataBaseManager::isTableExist(const std::string& tableName) const {
  const HostFunctions* h = &host_;
  if (!h->dbQuery) return false;
  auto rows = h->dbQuery(getTableExistString(tableName));
  if (rows.empty()) return false;
  auto it = rows.front().find("count");
  if (it == rows.front().end() || !it->second.is_number()) return false;
  // Read as a real number, so a count handed over as 1 or as 1.0 is taken alike.
  return it->second.get<double>() != 0;
}

bool DataBaseManager::createTable(const std::string& tableName, const std::vector<ColumnDefinition>& columns) const {
  const HostFunctions* h = &host_;
  if (!h->dbExecute) return false;
  return h->dbExecute(getCreateTableString(tableName, columns));
}

bool DataBaseManager::insertValue(const std::string& tableName, const std::vector<Value>& values) const {
  const HostFunctions* h = &host_;
  if (!h->dbExecute) return false;
  auto s = getInsertString(tableName, values);
  // An empty value list gives no statement, and the && then keeps the host from being called.
  return s && h->dbExecute(*s);
}

bool DataBaseManager::deleteItem(const std::string& tableName, const Conditions& conditions) const {
  const HostFunctions* h = &host_;
  if (!h->dbExecute) return false;
  auto s = getDeleteItemString(tableName, conditions);
  return s && h->dbExecute(*s);
}

bool DataBaseManager::setValue(const std::string& tableName, const std::map<std::string, Value>& newValues,
                               const Conditions& conditions) const {
  const HostFunctions* h = &host_;
  if (!h->dbExecute) return false;
  auto s = getSetValueString(tableName, newValues, conditions);
  return s && h->dbExecute(*s);
}

std::vector<DataBaseManager::Row> DataBaseManager::select(const std::string& tableName,
                                                          const std::vector<std::string>& columns,
                                                          const Conditions& conditions) const {
  const HostFunctions* h = &host_;
  // The caller cannot tell a host without a query function from a query that found no rows.
  if (!h->dbQuery) return {};
  return h->dbQuery(getSelectString(tableName, columns, conditions));
}

bool DataBaseManager::commitTransaction(const std::vector<Statement>& statements) const {
  const HostFunctions* h = &host_;
  if (!h->dbTransaction) return false;
  // Printed after the check and before the call, so the line tells that the host was asked, not
  // that the transaction committed.
  console_.line(TRANSACTION_LINE);
  return h->dbTransaction(statements);
}

}  // namespace mirelux
