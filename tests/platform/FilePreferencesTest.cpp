/*
 * Checks that yes/no settings kept in a storage outlive the object that wrote them, that
 * unreadable content reads as no value at all, and that a failed write leaves the old value
 * standing.
 */
#include <gtest/gtest.h>

#include "app/Data/MemoryStorage.h"
#include "platform/FilePreferences.h"

namespace mirelux::test {
namespace {

TEST(FilePreferences, ValuesOutliveTheStore) {
  MemoryStorage storage;
  {
    FilePreferences p(storage);
    EXPECT_EQ(p.getBool("music"), std::nullopt);
    p.setBool("music", true);
    p.setBool("other", false);
  }
  FilePreferences again(storage);
  EXPECT_EQ(again.getBool("music"), true);
  EXPECT_EQ(again.getBool("other"), false);
}

TEST(FilePreferences, ADamagedFileCountsAsEmptyAndIsReplacedAtTheNextChange) {
  // The third text parses as JSON, but its value is a string where a boolean belongs.
  for (std::string bad : {"not json", "[1,2]", "{\"music\":\"yes\"}"}) {
    MemoryStorage storage;
    storage.files[FilePreferences::FILE_NAME] = bad;
    FilePreferences p(storage);
    EXPECT_EQ(p.getBool("music"), std::nullopt) << bad;
    p.setBool("music", false);
    EXPECT_EQ(FilePreferences(storage).getBool("music"), false) << bad;
  }
}

TEST(FilePreferences, AFailedWriteKeepsTheOldValue) {
  MemoryStorage storage;
  FilePreferences p(storage);
  p.setBool("music", true);
  storage.failWrites = true;
  p.setBool("music", false);
  EXPECT_EQ(p.getBool("music"), true);
  // A second object reads the storage afresh, so memory and storage must both hold the old value.
  EXPECT_EQ(FilePreferences(storage).getBool("music"), true);
}

}  // namespace
}  // namespace mirelux::test
