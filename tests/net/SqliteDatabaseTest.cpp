/*
 * Runs SQL through the host's database functions against a real SQLite file and checks each
 * outcome from two sides. What the host returns is compared first; then, where the file's contents
 * matter, the fixture's separate read-only connection reads them through inspect, dump or
 * tableNames. Messages gather in the shared console: a success must leave it empty, a refusal must
 * explain itself there. Loops over failing cases therefore clear it before each call whose
 * messages they check.
 */
#include <cstdint>
#include <fstream>
#include <limits>

#include "net/SqliteDatabase.h"
#include "net/SqliteFixture.h"

namespace mirelux {
namespace {

using json = nlohmann::json;
using Statement = HostFunctions::Statement;
using SqliteHost = test::SqliteFixture;

// Substring search over the messages gathered so far, for checks that don't pin how many there
// are. With no messages it gives false, whatever the needle.
bool anyDiagHas(const CapturingConsole& c, const std::string& needle) {
  for (const auto& d : c.diags)
    if (d.find(needle) != std::string::npos) return true;
  return false;
}

TEST_F(SqliteHost, FileIsOpenedOnFirstUseAndKeepsItsData) {
  HostFunctions h;
  auto nested = dir / "data" / "deeper" / "mirelux.db";
  attachSqliteDatabase(h, nested, console);
  // Attaching touches nothing on disk. The file and its two missing parent folders appear with the
  // first statement.
  EXPECT_FALSE(std::filesystem::exists(nested));

  ASSERT_TRUE(h.dbExecute({"CREATE TABLE t (a INTEGER)", {}}));
  ASSERT_TRUE(h.dbExecute({"INSERT INTO t VALUES (?)", {42}}));
  EXPECT_TRUE(std::filesystem::exists(nested));
  // Dropping the functions closes the connection, so the row read below must come from the file
  // and not from state still held in memory.
  h = HostFunctions{};

  // A new connection on the same file finds the row.
  HostFunctions again;
  attachSqliteDatabase(again, nested, console);
  auto rows = again.dbQuery({"SELECT a FROM t", {}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("a"), 42);
  EXPECT_TRUE(console.diags.empty());
}

TEST_F(SqliteHost, ValuesAreBoundAndReadBackWithTheirOwnTypes) {
  // Column v has no declared type, so SQLite applies no conversion to it. Declared INTEGER, it
  // would turn the text "12" into a number and the "text of digits" case would fail.
  ASSERT_TRUE(host.dbExecute({"CREATE TABLE t (id INTEGER PRIMARY KEY, v)", {}}));
  const std::int64_t big = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* what;
    json in;
    json out;
    const char* sqliteType;
  };
  // SQLite has no boolean type, so true and false come back as 1 and 0. An unsigned input likewise
  // returns as a signed number.
  const Case cases[] = {
      {"whole number", 7, 7, "integer"},
      {"negative whole number", -12, -12, "integer"},
      {"largest whole number", big, big, "integer"},
      {"unsigned whole number", json(std::uint64_t{5}), 5, "integer"},
      {"real number", 2.5, 2.5, "real"},
      {"real that is whole", 3.0, 3.0, "real"},
      {"text", "hello", "hello", "text"},
      {"text of digits", "12", "12", "text"},
      {"empty text", "", "", "text"},
      {"null", nullptr, nullptr, "null"},
      {"true", true, 1, "integer"},
      {"false", false, 0, "integer"},
      {"blob", json::binary({0, 1, 255}), json::binary({0, 1, 255}), "blob"},
  };
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    ASSERT_TRUE(host.dbExecute({"INSERT INTO t VALUES (?, ?)", {id, c.in}}));
    auto rows = host.dbQuery({"SELECT v, typeof(v) AS kind FROM t WHERE id = ?", {id}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("v"), c.out);
    // Equality alone is too weak here: json compares numbers by value, so 3 equals 3.0. The type
    // check catches a real that came back as an integer.
    EXPECT_EQ(rows[0].at("v").type(), c.out.type());
    EXPECT_EQ(rows[0].at("kind"), c.sqliteType);
  }
  EXPECT_TRUE(console.diags.empty());
}

TEST_F(SqliteHost, HostileTextsAreStoredVerbatimAndNothingElseRuns) {
  ASSERT_TRUE(host.dbExecute({"CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)", {}}));
  ASSERT_TRUE(host.dbExecute({"CREATE TABLE keep (k)", {}}));
  ASSERT_TRUE(host.dbExecute({"INSERT INTO keep VALUES (1)", {}}));
  std::string longText(3'000'000, 'a');
  // Every 997th byte becomes a character from '!' to 'z', which mixes quotes and semicolons into
  // the long text. At i = 997 the remainder is 7, giving '('.
  for (std::size_t i = 0; i < longText.size(); i += 997) longText[i] = static_cast<char>('!' + i % 90);
  // Texts holding a NUL are built with an explicit length, 6 + 1 + 5 = 12 for the first, because
  // construction from a plain literal would stop at the NUL.
  const std::vector<std::string> texts = {
      "x'); DROP TABLE t; --",
      "'); DROP TABLE keep; --",
      "it's \"quoted\" ''twice''",
      std::string("before\0after", 12),
      std::string("\0", 1),
      "?; ?1 :name @x $y",
      "' OR '1'='1",
      "\xff\xfe not utf-8 \xc3",
      "Miré 猫 🐈",
      longText,
  };
  for (std::size_t i = 0; i < texts.size(); ++i)
    ASSERT_TRUE(host.dbExecute({"INSERT INTO t VALUES (?, ?)", {static_cast<int>(i), texts[i]}})) << i;

  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    // Found by its exact bytes, and only itself.
    auto rows = host.dbQuery({"SELECT id, v, length(CAST(v AS BLOB)) AS bytes FROM t WHERE v = ?", {texts[i]}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("id"), static_cast<int>(i));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of three million
    // bytes.
    EXPECT_TRUE(rows[0].at("v").get_ref<const std::string&>() == texts[i]);
    // The cast to BLOB makes length() count bytes. On text it counts characters and stops at the
    // first NUL, so "before\0after" would give 6 instead of 12.
    EXPECT_EQ(rows[0].at("bytes"), texts[i].size());
  }
  EXPECT_EQ(tableNames(), (std::vector<std::string>{"keep", "t"}));
  EXPECT_EQ(inspect("SELECT count(*) FROM t")[0][0], std::to_string(texts.size()));
  EXPECT_EQ(inspect("SELECT count(*) FROM keep")[0][0], "1");
  EXPECT_TRUE(console.diags.empty());
}

TEST_F(SqliteHost, RefusedStatementsChangeNothingAndSayWhy) {
  ASSERT_TRUE(host.dbExecute({"CREATE TABLE t (a INTEGER UNIQUE, b)", {}}));
  ASSERT_TRUE(host.dbExecute({"INSERT INTO t VALUES (1, 'one')", {}}));
  const std::string before = dump();
  struct Case {
    const char* what;
    Statement statement;
    std::string says;
  };
  // Values are numbered from 1 in the messages. The NUL case is 13 + 1 + 12 = 26 bytes long; cut
  // at the NUL it would read "DELETE FROM t" and empty the table, so it has to be refused before
  // it runs.
  const Case cases[] = {
      {"too few values", {"INSERT INTO t VALUES (?, ?)", {2}}, "2 parameters but 1 values"},
      {"too many values", {"INSERT INTO t VALUES (?, ?)", {2, "b", 3}}, "2 parameters but 3 values"},
      {"values for a statement without parameters", {"DELETE FROM t", {1}}, "0 parameters but 1 values"},
      {"second statement", {"INSERT INTO t VALUES (2, 'x'); DROP TABLE t", {}}, "more than one statement"},
      {"second statement after a select", {"SELECT * FROM t; DELETE FROM t", {}}, "more than one statement"},
      {"list value", {"INSERT INTO t VALUES (?, ?)", {2, json::array({1, 2})}}, "value 2 is a list"},
      {"object value", {"INSERT INTO t VALUES (?, ?)", {json::object({{"k", 1}}), 2}}, "value 1 is an object"},
      {"whole number too large",
       {"INSERT INTO t VALUES (?, ?)", {2, std::numeric_limits<std::uint64_t>::max()}},
       "too large for a whole number"},
      {"NUL byte in the text", {std::string("DELETE FROM t\0 WHERE a = 5", 26), {}}, "NUL byte"},
      {"empty text", {"", {}}, "holds no statement"},
      {"only a comment", {"-- nothing", {}}, "holds no statement"},
      {"syntax error", {"DELETE FROM WHERE", {}}, "syntax error"},
      {"no such table", {"DELETE FROM nothere", {}}, "no such table"},
      {"constraint", {"INSERT INTO t VALUES (?, ?)", {1, "again"}}, "UNIQUE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console.diags.clear();
    EXPECT_FALSE(host.dbExecute(c.statement));
    ASSERT_EQ(console.diags.size(), 1u);
    EXPECT_NE(console.diags[0].find(c.says), std::string::npos) << console.diags[0];
    // Cleared again so that the message left by dbExecute cannot satisfy the check on dbQuery.
    console.diags.clear();
    // An empty result also means "no rows matched", so only the message tells a refused query from
    // one that found nothing.
    EXPECT_TRUE(host.dbQuery(c.statement).empty());
    EXPECT_TRUE(anyDiagHas(console, c.says));
    EXPECT_EQ(dump(), before);
  }
}

TEST_F(SqliteHost, TrailingSpaceAndCommentsAfterAStatementAreFine) {
  // Text after the semicolon counts as a second statement only if it holds more SQL; spaces and
  // both comment styles do not.
  auto rows = host.dbQuery({"SELECT ? AS x;  \n -- the end\n /* really */ ", {1}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("x"), 1);
  EXPECT_TRUE(console.diags.empty());
}

TEST_F(SqliteHost, TransactionCommitsEveryStatement) {
  ASSERT_TRUE(host.dbExecute({"CREATE TABLE t (a INTEGER PRIMARY KEY, b)", {}}));
  // The update relies on the row inserted two statements earlier. A SELECT is accepted in the
  // list, though the call returns only success or failure.
  EXPECT_TRUE(host.dbTransaction({
      {"INSERT INTO t VALUES (?, ?)", {1, "one"}},
      {"INSERT INTO t VALUES (?, ?)", {2, "two"}},
      {"UPDATE t SET b = ? WHERE a = ?", {"uno", 1}},
      {"SELECT * FROM t", {}},
  }));
  EXPECT_EQ(inspect("SELECT a, b FROM t ORDER BY a"),
            (std::vector<std::vector<std::string>>{{"1", "uno"}, {"2", "two"}}));
  // An empty list is a success, not an error.
  EXPECT_TRUE(host.dbTransaction({}));
  EXPECT_TRUE(console.diags.empty());
}

TEST_F(SqliteHost, FailingTransactionLeavesTheDatabaseAsItWas) {
  ASSERT_TRUE(host.dbExecute({"CREATE TABLE t (a INTEGER PRIMARY KEY, b NOT NULL)", {}}));
  ASSERT_TRUE(host.dbExecute({"INSERT INTO t VALUES (1, 'one')", {}}));
  const std::string before = dump();
  // The table creation is part of the undo too: SQLite rolls back schema changes, and dump would
  // show a leftover "other".
  const std::vector<Statement> goodStart = {
      {"INSERT INTO t VALUES (?, ?)", {2, "two"}},
      {"UPDATE t SET b = ? WHERE a = ?", {"changed", 1}},
      {"CREATE TABLE other (x)", {}},
  };
  struct Case {
    const char* what;
    Statement failing;
    std::string says;
  };
  // A COMMIT inside the list would make the first three statements permanent, so transaction
  // control is refused. INSERT OR ROLLBACK differs: SQLite itself ends the transaction on the
  // conflict, and that must still yield a single message naming UNIQUE.
  const Case cases[] = {
      {"duplicate key", {"INSERT INTO t VALUES (?, ?)", {1, "dup"}}, "UNIQUE"},
      {"null into not null", {"INSERT INTO t VALUES (?, ?)", {9, nullptr}}, "NOT NULL"},
      {"no such table", {"DELETE FROM missing", {}}, "no such table"},
      {"missing value", {"INSERT INTO t VALUES (?, ?)", {9}}, "parameters"},
      {"commit of its own", {"COMMIT", {}}, "not authorized"},
      {"begin of its own", {"BEGIN", {}}, "not authorized"},
      {"rollback of its own", {"ROLLBACK", {}}, "not authorized"},
      {"rollback on conflict", {"INSERT OR ROLLBACK INTO t VALUES (?, ?)", {1, "dup"}}, "UNIQUE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console.diags.clear();
    auto list = goodStart;
    list.push_back(c.failing);
    // Three good statements, the failing one, then this: hence "statement 4 of 5". If the run went
    // on after the failure, row 3 would show up in the dump.
    list.push_back({"INSERT INTO t VALUES (?, ?)", {3, "after"}});
    EXPECT_FALSE(host.dbTransaction(list));
    EXPECT_EQ(dump(), before);
    ASSERT_EQ(console.diags.size(), 1u);
    EXPECT_NE(console.diags[0].find("transaction rolled back whole: statement 4 of 5 failed: "), std::string::npos)
        << console.diags[0];
    EXPECT_NE(console.diags[0].find(c.says), std::string::npos) << console.diags[0];

    // The connection is not left inside a transaction: the next one works.
    ASSERT_TRUE(host.dbTransaction({{"INSERT INTO t VALUES (?, ?)", {5, "five"}}}));
    // Removes the probe row so that the next case starts from the same contents.
    ASSERT_TRUE(host.dbExecute({"DELETE FROM t WHERE a = ?", {5}}));
    EXPECT_EQ(dump(), before);
  }
}

TEST_F(SqliteHost, FileThatCannotBeOpenedIsReportedByName) {
  // A plain file in the place of a parent folder makes opening fail whatever the user's
  // permissions.
  auto blocker = dir / "not-a-folder";
  std::ofstream(blocker) << "a file where a folder should be";
  HostFunctions h;
  attachSqliteDatabase(h, blocker / "mirelux.db", console);
  EXPECT_FALSE(h.dbExecute({"CREATE TABLE t (a)", {}}));
  EXPECT_TRUE(h.dbQuery({"SELECT 1", {}}).empty());
  // Even an empty transaction needs the database open, so here it fails where it succeeds on a
  // working file.
  EXPECT_FALSE(h.dbTransaction({}));
  ASSERT_EQ(console.diags.size(), 3u);
  EXPECT_NE(console.diags[0].find("cannot open \"" + (blocker / "mirelux.db").string() + "\""), std::string::npos)
      << console.diags[0];
}

}  // namespace
}  // namespace mirelux
