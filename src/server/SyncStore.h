#pragma once
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace mirelux::server {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The server's records in one SQLite file. A record is stored once per player: the same
// content posted again (a reply lost after the record was stored) finds the first copy.
// Safe to use from several threads at once.
class SyncStore {
 public:
  struct Added {
    std::int64_t id = 0;
    bool duplicate = false;  // the same content was already stored for this player
  };
  struct Stored {
    std::int64_t id = 0;
    std::string content;  // the record's JSON text
    std::int64_t received = 0;
  };

  // Opens or creates the file (":memory:" for a store that lives in memory). Throws
  // StoreError naming the file and the reason.
  explicit SyncStore(const std::string& file);
  ~SyncStore();
  SyncStore(const SyncStore&) = delete;
  SyncStore& operator=(const SyncStore&) = delete;

  Added add(const std::string& player, const std::string& content, std::int64_t receivedAt);
  std::vector<Stored> list(const std::string& player);
  std::int64_t count();

 private:
  void exec(const char* sql);
  sqlite3_stmt* prepare(const char* sql);
  [[noreturn]] void fail(const std::string& what);

  std::string file_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* findId_ = nullptr;
  sqlite3_stmt* list_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
};

}  // namespace mirelux::server
