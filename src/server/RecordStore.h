#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelux::server {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the server keeps the players' records, the players and their sessions: an
// SQLite file for one machine, or a PostgreSQL database that several servers share.
// A record is stored once per player: the same content posted again (a reply lost
// after the record was stored) finds the first copy. Safe to use from many threads.
class RecordStore {
 public:
  struct NewRecord {
    std::string player;
    std::string content;  // the record's JSON text
    std::int64_t receivedAt = 0;
  };
  struct Added {
    std::int64_t id = 0;
    bool duplicate = false;  // the same content was already stored for this player
  };
  struct Stored {
    std::int64_t id = 0;
    std::string content;
    std::int64_t received = 0;
  };
  // A player's login key, kept only as a salted, stretched hash.
  struct PlayerKey {
    std::string salt;  // hex
    std::string hash;  // hex
  };

  virtual ~RecordStore() = default;

  // Stores the records in one transaction: all of them, or (on an error) none.
  virtual std::vector<Added> addBatch(const std::vector<NewRecord>& records) = 0;
  Added add(const std::string& player, const std::string& content, std::int64_t receivedAt);
  // The player's records in the order they arrived.
  virtual std::vector<Stored> list(const std::string& player) = 0;
  virtual std::int64_t count() = 0;

  virtual std::optional<PlayerKey> playerKey(const std::string& ssid) = 0;
  // False when the player exists already (another server may have added it first).
  virtual bool addPlayer(const std::string& ssid, const PlayerKey& key, std::int64_t now) = 0;

  // Sessions, found by the player and the hash of the session's token.
  virtual void addSession(const std::string& player, const std::string& tokenHash, std::int64_t expires) = 0;
  virtual std::optional<std::int64_t> sessionExpiry(const std::string& player, const std::string& tokenHash) = 0;
  virtual void dropSessionsBefore(std::int64_t time) = 0;
  // Ends one session (a logout), or every session of the player.
  virtual void dropSession(const std::string& player, const std::string& tokenHash) = 0;
  virtual void dropPlayerSessions(const std::string& player) = 0;

  // Counts one login attempt for the player in one statement, so that servers sharing
  // the store count together: the attempts of the window that began at `start`, which
  // is `now` when the last window had ended (it lasts `windowSeconds`).
  struct LoginWindow {
    std::int64_t attempts = 0;
    std::int64_t start = 0;
  };
  virtual LoginWindow countLogin(const std::string& player, std::int64_t now, std::int64_t windowSeconds) = 0;

  // A player's latest game state: the state file as the client wrote it (opaque text),
  // with the change counter it carries. One per player.
  struct SavedState {
    std::int64_t changes = 0;
    std::string content;
    std::int64_t saved = 0;
  };
  struct StatePut {
    bool kept = false;
    std::int64_t changes = 0;  // the counter stored afterwards (the refusing one when not kept)
  };
  virtual std::optional<SavedState> state(const std::string& player) = 0;
  // Keeps `state` only when the stored state's counter is `basedOn` (0: none is stored),
  // so that a state based on an older one never overwrites a newer one.
  virtual StatePut putState(const std::string& player, std::int64_t basedOn, const SavedState& state) = 0;

  // "SQLite file NAME" or "PostgreSQL database NAME on HOST" (never a password).
  virtual std::string describe() const = 0;
};

// A PostgreSQL database for "postgresql://..." and "postgres://..." URLs and for
// libpq's "key=value" strings that start with "host=" or "dbname="; an SQLite file
// (":memory:" for one in memory) otherwise. Creates or migrates the schema; throws
// StoreError naming the database and the reason.
std::unique_ptr<RecordStore> openStore(const std::string& where);
bool isPostgresAddress(const std::string& where);

}  // namespace mirelux::server
