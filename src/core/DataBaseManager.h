#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/HostFunctions.h"

namespace mirelux {

class Console;

// Builds SQL statements for the host's local database and hands them to the host's three
// database functions. Table and column names come from the calling code and are written
// as quoted identifiers; every value is bound as a parameter of its own type and never
// written into the statement text, so no value can change what a statement does.
//
// When the host lacks a database function the operation that needs it does nothing and
// gives nothing. Database errors are left to the host, which reports them.
class DataBaseManager {
 public:
  using Statement = HostFunctions::Statement;
  using Row = HostFunctions::Row;
  using Value = nlohmann::json;  // null, whole number, real number or text

  struct ColumnDefinition {
    std::string name;
    std::string attri;  // the column's type and constraints as SQL, e.g. "INTEGER PRIMARY KEY"
  };
  // The rows where fieldName equals fieldValue. A null fieldValue matches the rows where
  // the column is null.
  struct Condition {
    std::string fieldName;
    Value fieldValue;
  };
  using Conditions = std::vector<Condition>;

  // Reaches this host (the game's: `registry.bridge.functions()`) and prints to this
  // console, which outlives the manager.
  DataBaseManager(HostFunctions host, Console& console);

  // True when the database's catalogue holds a table of that name.
  bool isTableExist(const std::string& tableName) const;

  // Each of these gives true when the host ran the statement and reported success.
  bool createTable(const std::string& tableName, const std::vector<ColumnDefinition>& columns) const;
  bool insertValue(const std::string& tableName, const std::vector<Value>& values) const;
  bool deleteItem(const std::string& tableName, const Conditions& conditions = {}) const;
  bool setValue(const std::string& tableName, const std::map<std::string, Value>& newValues,
                const Conditions& conditions = {}) const;

  // The rows that meet all conditions, with the listed columns (all when none are listed).
  std::vector<Row> select(const std::string& tableName, const std::vector<std::string>& columns = {},
                          const Conditions& conditions = {}) const;

  // Hands the statements to the host to run as one transaction; true when it committed.
  bool commitTransaction(const std::vector<Statement>& statements) const;

  // The statements behind insertValue, deleteItem and setValue, with their bound values;
  // nothing where the operation would run nothing.
  static std::optional<Statement> getInsertString(const std::string& tableName, const std::vector<Value>& values);
  static std::optional<Statement> getDeleteItemString(const std::string& tableName, const Conditions& conditions = {});
  static std::optional<Statement> getSetValueString(const std::string& tableName,
                                                    const std::map<std::string, Value>& newValues,
                                                    const Conditions& conditions = {});

  // The statements behind isTableExist, createTable and select.
  static Statement getTableExistString(const std::string& tableName);
  static Statement getCreateTableString(const std::string& tableName, const std::vector<ColumnDefinition>& columns);
  static Statement getSelectString(const std::string& tableName, const std::vector<std::string>& columns = {},
                                   const Conditions& conditions = {});

  // A name written as an SQL identifier: in double quotes, each double quote inside doubled.
  static std::string quoteIdentifier(const std::string& name);

  static constexpr const char* TRANSACTION_LINE = "DataBaseManager: transaction started";

 private:
  HostFunctions host_;
  Console& console_;
};

}  // namespace mirelux
