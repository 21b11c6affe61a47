/*
 * Runs DataBaseManager against a SQLite database and checks what its statements really do to the
 * data. Each test starts with the four pets that SetUp inserts, changes them through the manager,
 * and compares the outcome with its select or with the fixture's inspect, dump and tableNames,
 * which don't go through the manager. Reported errors are counted in console.diags, so an empty
 * list there means that no statement was reported as failing.
 */
#include <algorithm>

#include "core/DataBaseManager.h"
#include "net/SqliteFixture.h"

namespace mirelux {
namespace {

using json = nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;
using C = DataBaseManager::Conditions;

// The builder on a real database file, with a small pets table:
//   id | name   | kind  | weight
//    1 | Mochi  | cat   | 4.5
//    2 | Biscuit| dog   | 12
//    3 | Nori   | cat   | 4.5
//    4 | Wool   | sheep | null
class BuilderOnSqlite : public test::SqliteFixture {
 protected:
  // The base SetUp runs first, and the manager is then built on the fixture's host and console; db
  // is optional so that it can be filled this late.
  void SetUp() override {
    SqliteFixture::SetUp();
    db.emplace(host, console);
    ASSERT_TRUE(db->createTable(
        "pets", {{"id", "INTEGER PRIMARY KEY"}, {"name", "TEXT NOT NULL"}, {"kind", "TEXT"}, {"weight", "REAL"}}));
    refill();
  }

  // Empties the pets table and puts the four pets back.
  void refill() {
    // Deleting without conditions clears the table, which frees ids 1 to 4 for the inserts below.
    ASSERT_TRUE(db->deleteItem("pets"));
    ASSERT_TRUE(db->insertValue("pets", {1, "Mochi", "cat", 4.5}));
    ASSERT_TRUE(db->insertValue("pets", {2, "Biscuit", "dog", 12}));
    ASSERT_TRUE(db->insertValue("pets", {3, "Nori", "cat", 4.5}));
    ASSERT_TRUE(db->insertValue("pets", {4, "Wool", "sheep", nullptr}));
  }

  // inspect gives each value as text: a null reads "NULL", and the 12 inserted for Biscuit reads
  // "12.0" because the column is REAL.
  Rows pets() const { return inspect("SELECT id, name, kind, weight FROM pets ORDER BY id"); }
  // Sorted, so that comparisons don't depend on the order in which select returns the rows. Each
  // row must hold an integer id.
  std::vector<long long> ids(const std::vector<HostFunctions::Row>& rows) const {
    std::vector<long long> out;
    for (const auto& r : rows) out.push_back(r.at("id").get<long long>());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::optional<DataBaseManager> db;
};

TEST_F(BuilderOnSqlite, CreatedTableExistsWithItsColumnsInOrder) {
  EXPECT_TRUE(db->isTableExist("pets"));
  EXPECT_FALSE(db->isTableExist("Pets2"));
  // Were this name pasted into the query, OR 1=1 could make it true; as a plain value it matches
  // no table.
  EXPECT_FALSE(db->isTableExist("pets\" OR 1=1 --"));
  EXPECT_EQ(inspect("SELECT name, type, pk FROM pragma_table_info('pets') ORDER BY cid"),
            (Rows{{"id", "INTEGER", "1"}, {"name", "TEXT", "0"}, {"kind", "TEXT", "0"}, {"weight", "REAL", "0"}}));
  EXPECT_EQ(pets(), (Rows{{"1", "Mochi", "cat", "4.5"},
                          {"2", "Biscuit", "dog", "12.0"},
                          {"3", "Nori", "cat", "4.5"},
                          {"4", "Wool", "sheep", "NULL"}}));
  // A table that exists already is not made again; the failure is the host's to report.
  EXPECT_FALSE(db->createTable("pets", {{"x", ""}}));
  EXPECT_EQ(console.diags.size(), 1u);
}

TEST_F(BuilderOnSqlite, SelectGivesRowsWithTheirTypes) {
  auto all = db->select("pets");
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(json(all[1]), json({{"id", 2}, {"name", "Biscuit"}, {"kind", "dog"}, {"weight", 12.0}}));
  // json treats 12 and 12.0 as equal, so the comparison above can't tell the number types apart
  // and they are checked here.
  EXPECT_TRUE(all[1].at("id").is_number_integer());
  EXPECT_TRUE(all[1].at("weight").is_number_float());
  EXPECT_TRUE(all[3].at("weight").is_null());

  // A row holds just the columns asked for: id selects the row but is missing from the result.
  auto some = db->select("pets", {"name"}, {{"id", 3}});
  ASSERT_EQ(some.size(), 1u);
  EXPECT_EQ(json(some[0]), json({{"name", "Nori"}}));
}

TEST_F(BuilderOnSqlite, ConditionsAreJoinedWithAndAndNoneMeansEveryRow) {
  struct Case {
    const char* what;
    C conditions;
    std::vector<long long> selected;
  };
  // Each expected list is in ascending order, as ids() returns it. The null case needs more than a
  // plain SQL "= NULL", which is true for no row.
  const Case cases[] = {
      {"no conditions", {}, {1, 2, 3, 4}},
      {"one condition", {{"kind", "cat"}}, {1, 3}},
      {"both must hold", {{"kind", "cat"}, {"name", "Nori"}}, {3}},
      {"one of two holds", {{"kind", "dog"}, {"name", "Nori"}}, {}},
      {"real number", {{"weight", 4.5}}, {1, 3}},
      {"whole number matches real column", {{"weight", 12}}, {2}},
      {"null matches null", {{"weight", nullptr}}, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ids(db->select("pets", {"id"}, c.conditions)), c.selected);

    // The same conditions pick the same rows to delete and to update.
    ASSERT_TRUE(db->deleteItem("pets", c.conditions));
    // The rows left are those not selected: for kind cat, 4 - 2 = 2.
    EXPECT_EQ(db->select("pets").size(), 4 - c.selected.size());
    // The delete has taken rows away, so the update needs all four back to be tested on the same
    // data.
    refill();
    ASSERT_TRUE(db->setValue("pets", {{"name", "changed"}}, c.conditions));
    // No pet is called "changed" at the start, so the name marks exactly the rows the update
    // touched.
    EXPECT_EQ(ids(db->select("pets", {"id"}, {{"name", "changed"}})), c.selected);
    refill();
  }
  // Matching no row is not an error: the case that selects nothing also returns true from delete
  // and update.
  EXPECT_TRUE(console.diags.empty());
}

TEST_F(BuilderOnSqlite, SetValueChangesOnlyTheGivenColumns) {
  // The condition tests kind while the update replaces it: both cats are found by the old value
  // and get both new ones.
  ASSERT_TRUE(db->setValue("pets", {{"kind", "kitten"}, {"weight", 1.25}}, {{"kind", "cat"}}));
  EXPECT_EQ(pets(), (Rows{{"1", "Mochi", "kitten", "1.25"},
                          {"2", "Biscuit", "dog", "12.0"},
                          {"3", "Nori", "kitten", "1.25"},
                          {"4", "Wool", "sheep", "NULL"}}));
  // Without conditions the update reaches all four rows.
  ASSERT_TRUE(db->setValue("pets", {{"weight", nullptr}}));
  EXPECT_EQ(inspect("SELECT count(*) FROM pets WHERE weight IS NULL")[0][0], "4");
  // An empty map runs nothing.
  EXPECT_FALSE(db->setValue("pets", {}));
  EXPECT_EQ(inspect("SELECT count(*) FROM pets")[0][0], "4");
}

TEST_F(BuilderOnSqlite, DeleteItemRemovesMatchingRowsOrAll) {
  ASSERT_TRUE(db->deleteItem("pets", {{"kind", "cat"}}));
  EXPECT_EQ(pets(), (Rows{{"2", "Biscuit", "dog", "12.0"}, {"4", "Wool", "sheep", "NULL"}}));
  ASSERT_TRUE(db->deleteItem("pets"));
  EXPECT_TRUE(pets().empty());
  // Removing the last row leaves the table itself in place.
  EXPECT_TRUE(db->isTableExist("pets"));
}

TEST_F(BuilderOnSqlite, InsertWithEmptyListRunsNothing) {
  const auto before = dump();
  // An empty list is refused with false, yet it changes nothing and reports no error.
  EXPECT_FALSE(db->insertValue("pets", {}));
  EXPECT_EQ(dump(), before);
  EXPECT_TRUE(console.diags.empty());
}

TEST_F(BuilderOnSqlite, HostileValuesAreStoredVerbatimAndNothingElseRuns) {
  ASSERT_TRUE(db->createTable("t", {{"v", "TEXT"}}));
  // The values try to close a string or a name and start a new statement. The one with a NUL byte
  // gives its length, 27, because the constructor would otherwise stop after "cat". The last is
  // 1,500,000 quotes, which would double in size if escaped inside the SQL text.
  const std::vector<std::string> hostile = {
      "x'); DROP TABLE t; --",
      "x\"); DROP TABLE pets; --",
      "Nori' OR '1'='1",
      "'; DELETE FROM pets; SELECT '",
      std::string("cat\0'); DROP TABLE pets; --", 27),
      std::string(1'500'000, '\''),
  };
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& v = hostile[i];
    // As an inserted value, a compared value and a new value.
    ASSERT_TRUE(db->insertValue("pets", {static_cast<int>(100 + i), v, v, nullptr}));
    ASSERT_TRUE(db->insertValue("t", {v}));
    auto found = db->select("pets", {"id", "name"}, {{"name", v}, {"kind", v}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].at("id"), 100 + static_cast<int>(i));
    // EXPECT_TRUE on the comparison keeps a failure from printing both strings, one of which is
    // 1.5 million characters long.
    EXPECT_TRUE(found[0].at("name").get_ref<const std::string&>() == v);
    // Only kind changes, so the name still finds the row for the delete at the end of the round.
    ASSERT_TRUE(db->setValue("pets", {{"kind", v + "!"}}, {{"name", v}}));
    auto changed = db->select("pets", {"kind"}, {{"id", 100 + static_cast<int>(i)}});
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(changed[0].at("kind").get_ref<const std::string&>() == v + "!");
    // Deleting by the value takes its own row only.
    ASSERT_TRUE(db->deleteItem("t", {{"v", v}}));
    EXPECT_TRUE(db->select("t").empty());
    ASSERT_TRUE(db->deleteItem("pets", {{"name", v}}));
    // Each round ends with the original pets alone, so no value has removed or added other rows.
    EXPECT_EQ(ids(db->select("pets", {"id"})), (std::vector<long long>{1, 2, 3, 4}));
  }
  EXPECT_EQ(tableNames(), (std::vector<std::string>{"pets", "t"}));
  EXPECT_TRUE(console.diags.empty());
}

TEST_F(BuilderOnSqlite, NamesWithQuotesAreQuotedNotRun) {
  struct Case {
    std::string table;
    std::string column;
  };
  // Quotes stand in table and column names here, including names made of nothing but quotes and
  // one that begins like the pets table.
  const Case cases[] = {
      {"my \"odd\" table", "it's \"col\""},
      {"x'); DROP TABLE pets; --", "v\"); DROP TABLE pets; --"},
      {"\"", "\"\""},
      {"pets\" WHERE 1=1; --", "id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_FALSE(db->isTableExist(c.table));
    ASSERT_TRUE(db->createTable(c.table, {{c.column, "TEXT"}, {"n", "INTEGER"}}));
    EXPECT_TRUE(db->isTableExist(c.table));
    ASSERT_TRUE(db->insertValue(c.table, {"a", 1}));
    ASSERT_TRUE(db->insertValue(c.table, {"b", 2}));
    // Turns "b" into "c" through the second column; deleting "a" afterwards leaves this one row.
    ASSERT_TRUE(db->setValue(c.table, {{c.column, "c"}}, {{"n", 2}}));
    auto rows = db->select(c.table, {c.column}, {{"n", 2}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(c.column), "c");
    ASSERT_TRUE(db->deleteItem(c.table, {{c.column, "a"}}));
    EXPECT_EQ(db->select(c.table).size(), 1u);
    // The pets table must stay whole, even when the other name starts with pets and a quote.
    EXPECT_EQ(pets().size(), 4u);
  }
  auto names = tableNames();
  // Four tables from the cases plus pets make five; a name cut short or run as SQL would break the
  // count or the search below.
  EXPECT_EQ(names.size(), 1u + std::size(cases));
  for (const auto& c : cases) EXPECT_NE(std::find(names.begin(), names.end(), c.table), names.end()) << c.table;
  EXPECT_TRUE(console.diags.empty());
}

TEST_F(BuilderOnSqlite, TransactionOfBuiltStatementsCommitsWhole) {
  // The statements run in list order: Tofu is inserted with 3.0, and the update of all cats then
  // raises it to 5.0 with Mochi and Nori.
  std::vector<DataBaseManager::Statement> list = {
      *DataBaseManager::getInsertString("pets", {5, "Tofu", "cat", 3.0}),
      *DataBaseManager::getSetValueString("pets", {{"weight", 5.0}}, {{"kind", "cat"}}),
      *DataBaseManager::getDeleteItemString("pets", {{"kind", "dog"}}),
  };
  EXPECT_TRUE(db->commitTransaction(list));
  EXPECT_EQ(pets(), (Rows{{"1", "Mochi", "cat", "5.0"},
                          {"3", "Nori", "cat", "5.0"},
                          {"4", "Wool", "sheep", "NULL"},
                          {"5", "Tofu", "cat", "5.0"}}));
  // The whole transaction leaves a single console line, not one for each statement.
  EXPECT_EQ(console.lines, std::vector<std::string>{DataBaseManager::TRANSACTION_LINE});
}

TEST_F(BuilderOnSqlite, TransactionWithAFailingStatementLeavesTheDatabaseAsItWas) {
  const auto before = dump();
  // The first four statements can succeed, among them a new table, so the rollback has real work
  // to undo when the fifth fails.
  std::vector<DataBaseManager::Statement> list = {
      *DataBaseManager::getInsertString("pets", {5, "Tofu", "cat", 3.0}),
      *DataBaseManager::getSetValueString("pets", {{"name", "all the same"}}),
      *DataBaseManager::getDeleteItemString("pets", {{"kind", "dog"}}),
      DataBaseManager::getCreateTableString("extra", {{"x", "TEXT"}}),
      *DataBaseManager::getInsertString("pets", {1, "Mochi again", "cat", 1.0}),  // id 1 is taken
      *DataBaseManager::getInsertString("pets", {6, "Never", "cat", 1.0}),
  };
  EXPECT_FALSE(db->commitTransaction(list));
  // The dump covers more than the pets rows, and the check after it confirms that the created
  // table is gone too.
  EXPECT_EQ(dump(), before);
  EXPECT_FALSE(db->isTableExist("extra"));
  EXPECT_EQ(console.lines, std::vector<std::string>{DataBaseManager::TRANSACTION_LINE});
  ASSERT_EQ(console.diags.size(), 1u);
  // The message counts statements from one: the repeated id is at index 4, hence 5 of 6.
  EXPECT_NE(console.diags[0].find("rolled back whole: statement 5 of 6"), std::string::npos) << console.diags[0];
}

}  // namespace
}  // namespace mirelux
