#pragma once
#include "core/Storage.h"
#include "core/SyncLogFile.h"
#include "support/TestWorld.h"

namespace mirelux::test {

// The event log's files on `storage`, in a world without tables: for drills that start
// the log again and again on the same directory.
class EventLogOnDisk {
 public:
  explicit EventLogOnDisk(Storage& storage) : world_(options(storage)), file_(world_.registry()) {}
  SyncLogFile& file() { return file_; }
  TestWorld& world() { return world_; }

 private:
  static TestWorld::Options options(Storage& storage) {
    TestWorld::Options o;
    o.storage = &storage;
    o.fill = false;
    return o;
  }
  TestWorld world_;
  SyncLogFile file_;
};

}  // namespace mirelux::test
