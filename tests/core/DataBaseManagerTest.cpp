/*
 * Tests the database layer without a database. One half compares the SQL text and the bound values
 * that the static builders return. The other half gives the manager a host that records its calls,
 * and checks that each operation reaches the right host function and hands its answer back.
 * Operations with nothing to do, or whose host function is absent, must fail quietly: they return
 * false or no rows and print nothing.
 */
#include <gtest/gtest.h>

#include "base/Console.h"
#include "core/DataBaseManager.h"
#include "support/TestWorld.h"

namespace mirelux {
namespace {

using json = nlohmann::json;
using Statement = DataBaseManager::Statement;

// A host whose database records what it is handed and answers with canned rows.
struct RecordingDatabase {
  std::vector<std::string> calls;  // "query", "execute" or "transaction"
  std::vector<Statement> statements;
  std::vector<HostFunctions::Row> rows;
  // The answer to execute and transaction calls; queries answer with rows instead.
  bool result = true;

  // The functions hold a pointer to this object, so it must outlive the manager that uses them.
  // They read rows and result at the time of the call, so a test can change the answers after the
  // manager has been built.
  HostFunctions host() {
    HostFunctions h;
    h.dbQuery = [this](const Statement& s) {
      calls.push_back("query");
      statements.push_back(s);
      return rows;
    };
    h.dbExecute = [this](const Statement& s) {
      calls.push_back("execute");
      statements.push_back(s);
      return result;
    };
    h.dbTransaction = [this](const std::vector<Statement>& list) {
      calls.push_back("transaction");
      // A transaction counts as one call, but its statements are added one by one, so calls and
      // statements can differ in length.
      statements.insert(statements.end(), list.begin(), list.end());
      return result;
    };
    return h;
  }
};

void expectStatement(const std::optional<Statement>& got, const std::string& sql, const std::vector<json>& values) {
  // Ends only this helper when there is no statement, before the pointer accesses below.
  ASSERT_TRUE(got.has_value()) << "expected: " << sql;
  EXPECT_EQ(got->sql, sql);
  // Comparing as JSON keeps the types apart, so a number bound as text would not match.
  EXPECT_EQ(json(got->values), json(values)) << sql;
}

TEST(DataBaseManagerStatements, EveryOperationQuotesNamesAndBindsValues) {
  using C = DataBaseManager::Conditions;
  // Pasted into a statement, this text would close a string literal and begin a second command.
  // Bound as a value it has to come back in the value list unchanged.
  const std::string attack = "x'); DROP TABLE t; --";
  struct Case {
    const char* what;
    std::optional<Statement> got;
    std::string sql;
    std::vector<json> values;
  };
  // Columns come out sorted by name whatever order they were given in, so b and a become "a" = ?,
  // "b" = ?, with the values in the same order. In an update the new values come before those of
  // the conditions: 3, then 7 and "n". A null condition uses IS, since in SQL a comparison with =
  // NULL is never true.
  const Case cases[] = {
      {"table exists",
       DataBaseManager::getTableExistString("t"),
       "SELECT count(*) AS \"count\" FROM sqlite_master WHERE type = 'table' AND name = ?",
       {"t"}},
      {"create",
       DataBaseManager::getCreateTableString("t", {{"id", "INTEGER PRIMARY KEY"}, {"name", "TEXT"}, {"x", ""}}),
       R"(CREATE TABLE "t" ("id" INTEGER PRIMARY KEY, "name" TEXT, "x"))",
       {}},
      {"insert",
       DataBaseManager::getInsertString("t", {1, 2.5, attack, nullptr}),
       R"(INSERT INTO "t" VALUES (?, ?, ?, ?))",
       {1, 2.5, attack, nullptr}},
      {"delete all", DataBaseManager::getDeleteItemString("t", {}), R"(DELETE FROM "t")", {}},
      {"delete where",
       DataBaseManager::getDeleteItemString("t", C{{"a", 1}, {"b", attack}}),
       R"(DELETE FROM "t" WHERE "a" = ? AND "b" = ?)",
       {1, attack}},
      {"delete where null",
       DataBaseManager::getDeleteItemString("t", C{{"a", nullptr}, {"b", 0}}),
       R"(DELETE FROM "t" WHERE "a" IS ? AND "b" = ?)",
       {nullptr, 0}},
      {"update all",
       DataBaseManager::getSetValueString("t", {{"b", attack}, {"a", 3}}),
       R"(UPDATE "t" SET "a" = ?, "b" = ?)",
       {3, attack}},
      {"update where",
       DataBaseManager::getSetValueString("t", {{"a", 3}}, C{{"id", 7}, {"name", "n"}}),
       R"(UPDATE "t" SET "a" = ? WHERE "id" = ? AND "name" = ?)",
       {3, 7, "n"}},
      {"select all", DataBaseManager::getSelectString("t"), R"(SELECT * FROM "t")", {}},
      {"select columns where",
       DataBaseManager::getSelectString("t", {"a", "b"}, C{{"c", 1.5}}),
       R"(SELECT "a", "b" FROM "t" WHERE "c" = ?)",
       {1.5}},
      {"quoted names",
       DataBaseManager::getSelectString("my \"odd\" t", {"co\"l"}, C{{"w\"h", 1}}),
       R"(SELECT "co""l" FROM "my ""odd"" t" WHERE "w""h" = ?)",
       {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectStatement(c.got, c.sql, c.values);
    // A value never reaches the statement text.
    EXPECT_EQ(c.got->sql.find("DROP"), std::string::npos);
  }
}

// An insert without values and an update without columns give no statement at all, even when the
// update has conditions.
TEST(DataBaseManagerStatements, NothingIsBuiltWhereNothingWouldRun) {
  EXPECT_FALSE(DataBaseManager::getInsertString("t", {}).has_value());
  EXPECT_FALSE(DataBaseManager::getSetValueString("t", {}, {{"a", 1}}).has_value());
}

TEST(DataBaseManagerStatements, QuoteIdentifierDoublesEveryQuote) {
  EXPECT_EQ(DataBaseManager::quoteIdentifier("plain"), "\"plain\"");
  EXPECT_EQ(DataBaseManager::quoteIdentifier(""), "\"\"");
  EXPECT_EQ(DataBaseManager::quoteIdentifier("\""), "\"\"\"\"");
  // The two inner quotes become four, and the outer pair is added around them.
  EXPECT_EQ(DataBaseManager::quoteIdentifier("a\"\"b"), "\"a\"\"\"\"b\"");
  EXPECT_EQ(DataBaseManager::quoteIdentifier("t\"; DROP TABLE t; --"), "\"t\"\"; DROP TABLE t; --\"");
}

TEST(DataBaseManagerHost, EachOperationHandsItsStatementToTheRightFunction) {
  RecordingDatabase fake;
  CapturingConsole console;
  DataBaseManager db(fake.host(), console);

  EXPECT_TRUE(db.createTable("t", {{"a", "INTEGER"}}));
  EXPECT_TRUE(db.insertValue("t", {1}));
  EXPECT_TRUE(db.deleteItem("t", {{"a", 1}}));
  EXPECT_TRUE(db.setValue("t", {{"a", 2}}));
  // Set after the four executes and just before the query, whose result must be these rows
  // unchanged.
  fake.rows = {{{"a", 2}}};
  EXPECT_EQ(json(db.select("t", {"a"})), json(fake.rows));
  // The statements of a transaction are passed on as written: the table name t gets no quotes
  // here, unlike in the built statements.
  EXPECT_TRUE(db.commitTransaction({{"DELETE FROM t", {}}, {"INSERT INTO t VALUES (?)", {5}}}));

  EXPECT_EQ(fake.calls, (std::vector<std::string>{"execute", "execute", "execute", "execute", "query", "transaction"}));
  // Four executes and one query give the indexes 0 to 4, and the transaction adds 5 and 6.
  ASSERT_EQ(fake.statements.size(), 7u);
  EXPECT_EQ(fake.statements[1].sql, R"(INSERT INTO "t" VALUES (?))");
  EXPECT_EQ(fake.statements[4].sql, R"(SELECT "a" FROM "t")");
  EXPECT_EQ(fake.statements[6].sql, "INSERT INTO t VALUES (?)");
  // Of the six operations only the transaction prints a line.
  EXPECT_EQ(console.lines, std::vector<std::string>{DataBaseManager::TRANSACTION_LINE});

  // The host's failure comes back unchanged and the builder prints nothing about it.
  fake.result = false;
  EXPECT_FALSE(db.insertValue("t", {1}));
  EXPECT_FALSE(db.commitTransaction({}));
  EXPECT_TRUE(console.diags.empty());
}

TEST(DataBaseManagerHost, OperationsThatWouldRunNothingDoNotCallTheHost) {
  RecordingDatabase fake;
  CapturingConsole console;
  DataBaseManager db(fake.host(), console);
  EXPECT_FALSE(db.insertValue("t", {}));
  EXPECT_FALSE(db.setValue("t", {}, {{"a", 1}}));
  // False alone could also mean that the host failed; the empty call list shows that it was never
  // asked.
  EXPECT_TRUE(fake.calls.empty());
}

TEST(DataBaseManagerHost, IsTableExistReadsTheCatalogueCount) {
  struct Case {
    const char* what;
    std::vector<HostFunctions::Row> rows;
    bool expected;
  };
  // Only a numeric count of 1 here means that the table exists. A failed query, a missing column
  // and the text "1" all come out as false instead of throwing.
  const Case cases[] = {
      {"one table", {{{"count", 1}}}, true},
      {"no table", {{{"count", 0}}}, false},
      {"no rows (query failed)", {}, false},
      {"no count column", {{{"other", 1}}}, false},
      {"count not a number", {{{"count", "1"}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDatabase fake;
    fake.rows = c.rows;
    CapturingConsole console;
    DataBaseManager db(fake.host(), console);
    EXPECT_EQ(db.isTableExist("we\"ird"), c.expected);
    ASSERT_EQ(fake.statements.size(), 1u);
    // The name is bound as a plain value, so its quote is not doubled as it would be in an
    // identifier.
    EXPECT_EQ(json(fake.statements[0].values), json({"we\"ird"}));
  }
}

TEST(DataBaseManagerHost, AbsentFunctionsMakeEveryOperationDoNothing) {
  CapturingConsole console;
  DataBaseManager db(HostFunctions{}, console);
  EXPECT_FALSE(db.isTableExist("t"));
  EXPECT_FALSE(db.createTable("t", {{"a", "INTEGER"}}));
  EXPECT_FALSE(db.insertValue("t", {1}));
  EXPECT_FALSE(db.deleteItem("t"));
  EXPECT_FALSE(db.setValue("t", {{"a", 1}}));
  EXPECT_TRUE(db.select("t").empty());
  EXPECT_FALSE(db.commitTransaction({{"DELETE FROM t", {}}}));
  EXPECT_TRUE(console.lines.empty());
  EXPECT_TRUE(console.diags.empty());

  // A host with only some of the functions: the others stay silent.
  RecordingDatabase fake;
  // Each function is looked at separately: with only the query present, select reaches the host
  // while insert and transaction return false. The line of the transaction is missing as well, so
  // it is not printed when there is nothing to run it.
  HostFunctions onlyQuery;
  onlyQuery.dbQuery = fake.host().dbQuery;
  DataBaseManager partial(onlyQuery, console);
  EXPECT_FALSE(partial.insertValue("t", {1}));
  EXPECT_FALSE(partial.commitTransaction({}));
  partial.select("t");
  EXPECT_EQ(fake.calls, std::vector<std::string>{"query"});
  EXPECT_TRUE(console.lines.empty());
}

TEST(DataBaseManagerHost, AManagerOverTheGamesBridgeReachesItsHostAndConsole) {
  RecordingDatabase fake;
  test::TestWorld::Options o;
  o.host = fake.host();
  o.fill = false;
  test::TestWorld world(o);

  DataBaseManager db(world.registry().bridge.functions(), world.registry().console());
  EXPECT_TRUE(db.deleteItem("t"));
  // An empty list still goes to the host as a transaction and prints its line, unlike an insert
  // without values, which stops before the host.
  EXPECT_TRUE(db.commitTransaction({}));
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"execute", "transaction"}));
  EXPECT_EQ(world.console.lines, std::vector<std::string>{DataBaseManager::TRANSACTION_LINE});
}

// The bridge passes on the absence of database functions, so the manager behaves as it does with
// an empty HostFunctions.
TEST(DataBaseManagerHost, AManagerOverAGameWithoutADatabaseHostDoesNothing) {
  test::TestWorld::Options o;
  o.fill = false;
  test::TestWorld world(o);  // its host has no database functions
  DataBaseManager db(world.registry().bridge.functions(), world.registry().console());
  EXPECT_FALSE(db.isTableExist("t"));
  EXPECT_FALSE(db.insertValue("t", {1}));
  EXPECT_TRUE(db.select("t").empty());
  EXPECT_FALSE(db.commitTransaction({}));
  EXPECT_TRUE(world.console.lines.empty());
}

}  // namespace
}  // namespace mirelux
