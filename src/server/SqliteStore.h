#pragma once
#include <mutex>
#include <string>

#include "server/RecordStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mirelux::server {

// The records in one SQLite file (write-ahead log). One connection under one mutex:
// adds come in batches (see CommitQueue), so a commit holds the lock once for many rows.
class SqliteStore : public RecordStore {
 public:
  // Opens or creates the file (":memory:" for a store that lives in memory).
  explicit SqliteStore(const std::string& file);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::vector<Added> addBatch(const std::vector<NewRecord>& records) override;
  std::vector<Stored> list(const std::string& player) override;
  std::int64_t count() override;
  std::optional<PlayerKey> playerKey(const std::string& ssid) override;
  bool addPlayer(const std::string& ssid, const PlayerKey& key, std::int64_t now) override;
  void addSession(const std::string& player, const std::string& tokenHash, std::int64_t expires) override;
  std::optional<std::int64_t> sessionExpiry(const std::string& player, const std::string& tokenHash) override;
  void dropSessionsBefore(std::int64_t time) override;
  void dropSession(const std::string& player, const std::string& tokenHash) override;
  void dropPlayerSessions(const std::string& player) override;
  LoginWindow countLogin(const std::string& player, std::int64_t now, std::int64_t windowSeconds) override;
  std::optional<SavedState> state(const std::string& player) override;
  StatePut putState(const std::string& player, std::int64_t basedOn, const SavedState& state) override;
  std::string describe() const override { return "SQLite file " + file_; }

  // The schema's version in the file (the version table's, or 1 for a file written
  // before there was one).
  int schemaVersion();

 private:
  void migrate();
  void finalizeAll();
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
  sqlite3_stmt* playerKey_ = nullptr;
  sqlite3_stmt* addPlayer_ = nullptr;
  sqlite3_stmt* addSession_ = nullptr;
  sqlite3_stmt* session_ = nullptr;
  sqlite3_stmt* dropSessions_ = nullptr;
  sqlite3_stmt* dropSession_ = nullptr;
  sqlite3_stmt* dropPlayerSessions_ = nullptr;
  sqlite3_stmt* countLogin_ = nullptr;
  sqlite3_stmt* state_ = nullptr;
  sqlite3_stmt* addState_ = nullptr;
  sqlite3_stmt* replaceState_ = nullptr;
};

}  // namespace mirelux::server
