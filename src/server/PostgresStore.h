#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "server/RecordStore.h"

struct pg_conn;

namespace mirelux::server {

// The records in a PostgreSQL database through libpq, shared by any number of servers:
// no state lives in a server beyond its caches. Each table is keyed by the player first
// (records: player and content digest, unique, with ON CONFLICT DO NOTHING), so that
// the same schema can be sharded by player on a distributed PostgreSQL; there are no
// advisory locks, LISTEN/NOTIFY or other session-level features.
class PostgresStore : public RecordStore {
 public:
  // `address`: a libpq connection URL or key=value string; a password in it may come
  // from PGPASSWORD or ~/.pgpass instead. `connections`: the size of the pool.
  explicit PostgresStore(const std::string& address, int connections = 8);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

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
  std::string describe() const override { return description_; }

  int schemaVersion();

 private:
  class Lease;
  pg_conn* connect();
  void migrate();

  std::string address_;
  std::string description_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<pg_conn*> idle_;
  std::vector<pg_conn*> all_;
  // The statements prepared on each connection (its keys are fixed once the pool is
  // made; a connection's set is only touched by the one who leases it).
  std::map<pg_conn*, std::set<std::string>> prepared_;
};

}  // namespace mirelux::server
