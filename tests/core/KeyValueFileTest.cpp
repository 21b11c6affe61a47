/*
 * Runs the key/value file functions against an in-memory storage, so that content, failed writes
 * and the number of writes can be set up and inspected directly. Reading and writing report in
 * opposite ways: a write returns nothing on success and a reason otherwise, while a read returns
 * nothing on failure and explains it through an optional string. The last test covers moving a
 * damaged file out of the way without losing an earlier copy.
 */
#include <gtest/gtest.h>

#include "core/KeyValueFile.h"
#include "core/MemoryStorage.h"
#include "core/MoveAside.h"

namespace mirelux {
namespace {

using nlohmann::json;

TEST(KeyValueFile, WritesAndReadsBackEveryKindOfValue) {
  MemoryStorage storage;
  const json map = {{"music", true},
                    {"sound", false},
                    {"count", 3},
                    {"name", "盒子"},
                    {"sync1", {{"name", "signin"}, {"before", {{"gold", 10}}}}},
                    {"list", json::array({1, "two", json::array()})}};
  ASSERT_EQ(writeKeyValueFile(storage, "musicdata.txt", map), std::nullopt);
  std::string error;
  auto back = readKeyValueFile(storage, "musicdata.txt", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, map);
}

TEST(KeyValueFile, BadFilesGiveNothingAndNameTheFileAndFault) {
  struct Case {
    const char* content;
    const char* fault;
  };
  // Three groups whose messages must stay apart: text that does not parse, text that parses but
  // has something other than an object at the top, and a number beyond the range of a double.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"music\": tru", "not valid JSON"},
      {"{\"music\": true", "not valid JSON"},
      {"[1, 2]", "not a key/value map"},
      {"17", "not a key/value map"},
      {"\"text\"", "not a key/value map"},
      {"null", "not a key/value map"},
      {"{\"sync1\": 7E12518}", "not usable JSON"},  // a number too large to hold
  };
  for (const auto& c : cases) {
    MemoryStorage storage;
    storage.files["syncdata.txt"] = c.content;
    std::string error;
    EXPECT_EQ(readKeyValueFile(storage, "syncdata.txt", &error), std::nullopt) << c.content;
    EXPECT_NE(error.find("syncdata.txt: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.content << " -> " << error;
  }
}

TEST(KeyValueFile, MissingFileIsReportedAsMissing) {
  MemoryStorage storage;
  std::string error;
  EXPECT_EQ(readKeyValueFile(storage, "firstlogindata.txt", &error), std::nullopt);
  EXPECT_EQ(error, "firstlogindata.txt: missing");
  EXPECT_EQ(readKeyValueFile(storage, "firstlogindata.txt"), std::nullopt);  // no error sink needed
}

TEST(KeyValueFile, FailedWriteKeepsTheOldContentAndGivesTheReason) {
  MemoryStorage storage;
  ASSERT_EQ(writeKeyValueFile(storage, "musicdata.txt", {{"music", true}}), std::nullopt);
  // Taken by value, so it still holds the first content even if the entry in the storage changes
  // afterwards.
  const auto before = storage.files["musicdata.txt"];
  storage.failWrites = true;
  auto why = writeKeyValueFile(storage, "musicdata.txt", {{"music", false}});
  ASSERT_TRUE(why);
  EXPECT_NE(why->find("musicdata.txt"), std::string::npos);
  EXPECT_NE(why->find("no space left"), std::string::npos);
  EXPECT_EQ(storage.files["musicdata.txt"], before);
}

TEST(KeyValueFile, RefusesWhatIsNotAWritableMap) {
  MemoryStorage storage;
  storage.files["musicdata.txt"] = "{\"music\":true}\n";
  EXPECT_TRUE(writeKeyValueFile(storage, "musicdata.txt", json::array({1})));
  // This one is an object, but the bytes FF FE are not valid UTF-8, so it cannot be turned into
  // JSON text.
  EXPECT_TRUE(writeKeyValueFile(storage, "musicdata.txt", {{"bad", std::string("\xff\xfe")}}));
  EXPECT_EQ(storage.files["musicdata.txt"], "{\"music\":true}\n");
  // The old content was placed in the map directly, so zero means that neither refused call got as
  // far as a write.
  EXPECT_EQ(storage.writes, 0);
}

TEST(MoveAside, KeepsEveryDamagedCopyUnderItsOwnName) {
  MemoryStorage storage;
  storage.files["UserFile.txt"] = "one";
  EXPECT_EQ(moveAside(storage, "UserFile.txt", 1700000000), "UserFile.txt.damaged-1700000000");
  storage.files["UserFile.txt"] = "two";
  // Same file and same second as before, so the plain name is taken and the copy gets the suffix
  // .2 instead of replacing the first one.
  EXPECT_EQ(moveAside(storage, "UserFile.txt", 1700000000), "UserFile.txt.damaged-1700000000.2");
  EXPECT_EQ(storage.files["UserFile.txt.damaged-1700000000"], "one");
  EXPECT_EQ(storage.files["UserFile.txt.damaged-1700000000.2"], "two");
  EXPECT_FALSE(storage.exists("UserFile.txt"));
  // The second call moved the file away and nothing put it back, so there is nothing to set aside
  // and no name to return.
  EXPECT_EQ(moveAside(storage, "UserFile.txt", 1700000001), std::nullopt);
}

}  // namespace
}  // namespace mirelux
