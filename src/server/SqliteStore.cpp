/*
 * Keeps records, players, sessions, login counts and saved states in one SQLite file. The
 * constructor opens the file, brings its schema up to date and prepares the statements that the
 * methods reuse for the life of the store. Each public method takes mutex_, binds and steps its
 * statement, and lets Reset release it on the way out, also when fail throws. The lock covers more
 * than the statements: sqlite3_changes, the last row id and the error text belong to the shared
 * connection, so they must be read before another thread uses it.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include "server/ServerCrypto.h"

namespace mirelux::server {

namespace {

// Resets a statement however the step that used it ends.
struct Reset {
  sqlite3_stmt* s;
  // A statement left unreset after a row can keep its read transaction open. Clearing the bindings
  // drops the pointers that bindText and bindBlob left in it.
  ~Reset() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the text must stay alive and
// unchanged until the statement is reset. Do not pass a temporary.
void bindText(sqlite3_stmt* s, int at, const std::string& text) {
  sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void bindBlob(sqlite3_stmt* s, int at, const std::string& bytes) {
  sqlite3_bind_blob(s, at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

// The text is fetched before its byte count, so that the count is that of the text form. A NULL
// column gives an empty string.
std::string columnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

// Raise this together with a new "version <" step in migrate; files with a higher number are
// refused.
constexpr int SCHEMA_VERSION = 4;

}  // namespace

SqliteStore::SqliteStore(const std::string& file) : file_(file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails; it carries the message and still
    // has to be closed.
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open the record file " + file + ": " + why);
  }
  try {
    // Waits up to 5 seconds for another connection's lock before failing. It is set first because
    // the steps below may already need locks.
    sqlite3_busy_timeout(db_, 5000);
    // Write-ahead log: a commit is one append; a crash of the server loses nothing it
    // has answered.
    exec("PRAGMA journal_mode=WAL");
    // With the write-ahead log, NORMAL syncs at checkpoints and not at each commit: a power
    // failure may undo the latest commits but leaves the file consistent.
    exec("PRAGMA synchronous=NORMAL");
    // Must precede the prepares, since a statement compiles only when its tables exist.
    migrate();
    insert_ = prepare("INSERT OR IGNORE INTO records (player, digest, content, received) VALUES (?, ?, ?, ?)");
    findId_ = prepare("SELECT id FROM records WHERE player = ? AND digest = ?");
    list_ = prepare("SELECT id, content, received FROM records WHERE player = ? ORDER BY id");
    count_ = prepare("SELECT COUNT(*) FROM records");
    playerKey_ = prepare("SELECT salt, key_hash FROM players WHERE ssid = ?");
    addPlayer_ = prepare("INSERT OR IGNORE INTO players (ssid, salt, key_hash, created) VALUES (?, ?, ?, ?)");
    addSession_ = prepare("INSERT OR REPLACE INTO sessions (player, token_hash, expires) VALUES (?, ?, ?)");
    session_ = prepare("SELECT expires FROM sessions WHERE player = ? AND token_hash = ?");
    dropSessions_ = prepare("DELETE FROM sessions WHERE expires < ?");
    dropSession_ = prepare("DELETE FROM sessions WHERE player = ? AND token_hash = ?");
    dropPlayerSessions_ = prepare("DELETE FROM sessions WHERE player = ?");
    // One row per player holds the current window. With a window of 60 seconds, start 1000 and 3
    // attempts, a login at 1059 gives 4 attempts and keeps 1000, while one at 1060 gives 1 attempt
    // and start 1060. Both CASE tests see the row as it was before the update, so they agree.
    countLogin_ = prepare(
        "INSERT INTO login_attempts (player, window_start, attempts) VALUES (?1, ?2, 1)"
        " ON CONFLICT (player) DO UPDATE SET"
        " attempts = CASE WHEN window_start <= ?2 - ?3 THEN 1 ELSE attempts + 1 END,"
        " window_start = CASE WHEN window_start <= ?2 - ?3 THEN ?2 ELSE window_start END"
        " RETURNING attempts, window_start");
    state_ = prepare("SELECT changes, content, saved FROM states WHERE player = ?");
    addState_ = prepare("INSERT OR IGNORE INTO states (player, changes, content, saved) VALUES (?, ?, ?, ?)");
    // The test on changes makes this a compare-and-swap: it touches no row if the state has moved
    // on since the caller read it.
    replaceState_ = prepare("UPDATE states SET changes = ?, content = ?, saved = ? WHERE player = ? AND changes = ?");
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the cleanup is
    // repeated here.
    finalizeAll();
    sqlite3_close(db_);
    throw;
  }
}

SqliteStore::~SqliteStore() {
  finalizeAll();
  sqlite3_close(db_);
}

// Must run before sqlite3_close, which refuses to close a connection that still has statements. A
// newly added statement has to join this list; a null one is ignored.
void SqliteStore::finalizeAll() {
  for (auto* s : {insert_, findId_, list_, count_, playerKey_, addPlayer_, addSession_, session_, dropSessions_,
                  dropSession_, dropPlayerSessions_, countLogin_, state_, addState_, replaceState_})
    sqlite3_finalize(s);
}

// Version 1 is the records table alone (files written before the version table);
// version 2 adds the players and their sessions; version 3 each player's latest state;
// version 4 the players' recent login attempts.
void SqliteStore::migrate() {
  // IMMEDIATE takes the write lock at the start, so of two servers opening the same file one
  // migrates and the other then finds the work done. The whole upgrade commits or rolls back as
  // one.
  exec("BEGIN IMMEDIATE");
  try {
    exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    exec(
        "CREATE TABLE IF NOT EXISTS records ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " player TEXT NOT NULL,"
        " digest BLOB NOT NULL,"
        " content TEXT NOT NULL,"
        " received INTEGER NOT NULL,"
        " UNIQUE (player, digest))");
    const int version = schemaVersion();
    if (version > SCHEMA_VERSION)
      throw StoreError("the record file " + file_ + " has schema version " + std::to_string(version) +
                       ", newer than this server's " + std::to_string(SCHEMA_VERSION));
    // Each step adds what its version brought, so an old file runs through all the later ones: a
    // file at version 2 skips this block and gains states and login_attempts.
    if (version < 2) {
      exec(
          "CREATE TABLE IF NOT EXISTS players ("
          " ssid TEXT PRIMARY KEY, salt TEXT NOT NULL, key_hash TEXT NOT NULL, created INTEGER NOT NULL)");
      exec(
          "CREATE TABLE IF NOT EXISTS sessions ("
          " player TEXT NOT NULL, token_hash TEXT NOT NULL, expires INTEGER NOT NULL,"
          " PRIMARY KEY (player, token_hash))");
    }
    if (version < 3)
      exec(
          "CREATE TABLE IF NOT EXISTS states ("
          " player TEXT PRIMARY KEY, changes INTEGER NOT NULL, content TEXT NOT NULL, saved INTEGER NOT NULL)");
    if (version < 4)
      exec(
          "CREATE TABLE IF NOT EXISTS login_attempts ("
          " player TEXT PRIMARY KEY, window_start INTEGER NOT NULL, attempts INTEGER NOT NULL)");
    // Replacing the row keeps a single version in the table, whatever was there before.
    exec("DELETE FROM schema_version");
    exec(("INSERT INTO schema_version (version) VALUES (" + std::to_string(SCHEMA_VERSION) + ")").c_str());
    exec("COMMIT");
  } catch (...) {
    // Calls SQLite directly and ignores the result, because exec could throw and replace the error
    // being reported.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// MAX over an empty table still yields one row, holding NULL. That is the case for a new file or
// one from before the version table, and both count as version 1, so every later step runs.
int SqliteStore::schemaVersion() {
  sqlite3_stmt* s = prepare("SELECT MAX(version) FROM schema_version");
  int version = 1;
  if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL) version = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  return version;
}

// Always throws. Call it before any other use of the connection, which could overwrite the message
// it reads.
void SqliteStore::fail(const std::string& what) {
  throw StoreError(what + " in " + file_ + ": " + sqlite3_errmsg(db_));
}

void SqliteStore::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError("cannot prepare the record file " + file_ + ": " + why);
  }
}

sqlite3_stmt* SqliteStore::prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) fail("cannot prepare a statement");
  return s;
}

// Stores the batch in one transaction, so either all records are kept or none, and returns the
// results in the order of the input. The digests are computed before the lock is taken, to keep
// hashing from holding up other calls.
std::vector<RecordStore::Added> SqliteStore::addBatch(const std::vector<NewRecord>& records) {
  std::vector<std::string> keys;
  keys.reserve(records.size());
  for (const auto& r : records) keys.push_back(recordDigest(r.content));
  std::lock_guard lock(mutex_);
  std::vector<Added> out;
  out.reserve(records.size());
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    fail("cannot begin storing records");
  try {
    for (std::size_t k = 0; k < records.size(); ++k) {
      Added added;
      {
        Reset r{insert_};
        bindText(insert_, 1, records[k].player);
        bindBlob(insert_, 2, keys[k]);
        bindText(insert_, 3, records[k].content);
        sqlite3_bind_int64(insert_, 4, records[k].receivedAt);
        if (sqlite3_step(insert_) != SQLITE_DONE) fail("cannot store a record");
        // An ignored insert leaves sqlite3_last_insert_rowid at an earlier row's id, so the id
        // counts only when a row was really added.
        if (sqlite3_changes(db_) == 1) added.id = sqlite3_last_insert_rowid(db_);
      }
      // Row ids start at 1, so 0 means that the player already has this digest. That includes a
      // repeat within the batch: if the first copy got id 7, the second is answered with 7 and
      // marked as a duplicate.
      if (added.id == 0) {
        Reset r{findId_};
        bindText(findId_, 1, records[k].player);
        bindBlob(findId_, 2, keys[k]);
        if (sqlite3_step(findId_) != SQLITE_ROW) fail("cannot find a stored record");
        added.id = sqlite3_column_int64(findId_, 0);
        added.duplicate = true;
      }
      out.push_back(added);
    }
    // A failed commit goes to the handler below too, so that the connection is not left inside a
    // transaction.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot commit the records");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return out;
}

std::vector<RecordStore::Stored> SqliteStore::list(const std::string& player) {
  std::lock_guard lock(mutex_);
  Reset r{list_};
  bindText(list_, 1, player);
  std::vector<Stored> out;
  int rc;
  while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
    Stored s;
    s.id = sqlite3_column_int64(list_, 0);
    s.content = columnText(list_, 1);
    s.received = sqlite3_column_int64(list_, 2);
    out.push_back(std::move(s));
  }
  // The loop ends on an error as well as at the last row; without this test a partial list would
  // pass for a complete one.
  if (rc != SQLITE_DONE) fail("cannot read the records");
  return out;
}

std::int64_t SqliteStore::count() {
  std::lock_guard lock(mutex_);
  Reset r{count_};
  if (sqlite3_step(count_) != SQLITE_ROW) fail("cannot count the records");
  return sqlite3_column_int64(count_, 0);
}

std::optional<RecordStore::PlayerKey> SqliteStore::playerKey(const std::string& ssid) {
  std::lock_guard lock(mutex_);
  Reset r{playerKey_};
  bindText(playerKey_, 1, ssid);
  const int rc = sqlite3_step(playerKey_);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) fail("cannot read a player");
  return PlayerKey{columnText(playerKey_, 0), columnText(playerKey_, 1)};
}

// False means the ssid was already taken and its stored key is unchanged; Sessions::login then
// reads that key and compares against it.
bool SqliteStore::addPlayer(const std::string& ssid, const PlayerKey& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  Reset r{addPlayer_};
  bindText(addPlayer_, 1, ssid);
  bindText(addPlayer_, 2, key.salt);
  bindText(addPlayer_, 3, key.hash);
  sqlite3_bind_int64(addPlayer_, 4, now);
  if (sqlite3_step(addPlayer_) != SQLITE_DONE) fail("cannot add a player");
  return sqlite3_changes(db_) == 1;
}

void SqliteStore::addSession(const std::string& player, const std::string& tokenHash, std::int64_t expires) {
  std::lock_guard lock(mutex_);
  Reset r{addSession_};
  bindText(addSession_, 1, player);
  bindText(addSession_, 2, tokenHash);
  sqlite3_bind_int64(addSession_, 3, expires);
  if (sqlite3_step(addSession_) != SQLITE_DONE) fail("cannot add a session");
}

// Returns the expiry even when it has passed; comparing it with the clock is left to the caller.
std::optional<std::int64_t> SqliteStore::sessionExpiry(const std::string& player, const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  Reset r{session_};
  bindText(session_, 1, player);
  bindText(session_, 2, tokenHash);
  const int rc = sqlite3_step(session_);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) fail("cannot read a session");
  return sqlite3_column_int64(session_, 0);
}

// A session that expires exactly at the given time stays until a later sweep, though Sessions
// already refuses it.
void SqliteStore::dropSessionsBefore(std::int64_t time) {
  std::lock_guard lock(mutex_);
  Reset r{dropSessions_};
  sqlite3_bind_int64(dropSessions_, 1, time);
  if (sqlite3_step(dropSessions_) != SQLITE_DONE) fail("cannot drop old sessions");
}

void SqliteStore::dropSession(const std::string& player, const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  Reset r{dropSession_};
  bindText(dropSession_, 1, player);
  bindText(dropSession_, 2, tokenHash);
  if (sqlite3_step(dropSession_) != SQLITE_DONE) fail("cannot end a session");
}

// Deleting nothing also counts as success, so a player without sessions is no error.
void SqliteStore::dropPlayerSessions(const std::string& player) {
  std::lock_guard lock(mutex_);
  Reset r{dropPlayerSessions_};
  bindText(dropPlayerSessions_, 1, player);
  if (sqlite3_step(dropPlayerSessions_) != SQLITE_DONE) fail("cannot end the player's sessions");
}

// Counting and reading back are one statement, so servers sharing the file cannot lose each
// other's attempts between a read and a write. The limit itself is not applied here.
RecordStore::LoginWindow SqliteStore::countLogin(const std::string& player, std::int64_t now,
                                                 std::int64_t windowSeconds) {
  std::lock_guard lock(mutex_);
  Reset r{countLogin_};
  bindText(countLogin_, 1, player);
  sqlite3_bind_int64(countLogin_, 2, now);
  sqlite3_bind_int64(countLogin_, 3, windowSeconds);
  if (sqlite3_step(countLogin_) != SQLITE_ROW) fail("cannot count a login");
  return LoginWindow{sqlite3_column_int64(countLogin_, 0), sqlite3_column_int64(countLogin_, 1)};
}

std::optional<RecordStore::SavedState> SqliteStore::state(const std::string& player) {
  std::lock_guard lock(mutex_);
  Reset r{state_};
  bindText(state_, 1, player);
  const int rc = sqlite3_step(state_);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) fail("cannot read a state");
  return SavedState{sqlite3_column_int64(state_, 0), columnText(state_, 1), sqlite3_column_int64(state_, 2)};
}

// Saves a state only if the stored one is still the one the caller started from. basedOn 0 means
// that the caller knows of none, so the row is inserted unless one exists. With basedOn 5 and a
// stored count of 5 the row is replaced; with 7 stored, nothing changes and the answer is false
// with 7.
RecordStore::StatePut SqliteStore::putState(const std::string& player, std::int64_t basedOn, const SavedState& state) {
  std::lock_guard lock(mutex_);
  if (basedOn == 0) {
    Reset r{addState_};
    bindText(addState_, 1, player);
    sqlite3_bind_int64(addState_, 2, state.changes);
    bindText(addState_, 3, state.content);
    sqlite3_bind_int64(addState_, 4, state.saved);
    if (sqlite3_step(addState_) != SQLITE_DONE) fail("cannot store a state");
  } else {
    Reset r{replaceState_};
    sqlite3_bind_int64(replaceState_, 1, state.changes);
    bindText(replaceState_, 2, state.content);
    sqlite3_bind_int64(replaceState_, 3, state.saved);
    bindText(replaceState_, 4, player);
    sqlite3_bind_int64(replaceState_, 5, basedOn);
    if (sqlite3_step(replaceState_) != SQLITE_DONE) fail("cannot store a state");
  }
  // Resetting the statement does not alter the change count, so it can still be read after the
  // blocks above.
  if (sqlite3_changes(db_) == 1) return StatePut{true, state.changes};
  Reset r{state_};
  bindText(state_, 1, player);
  const int rc = sqlite3_step(state_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("cannot read a state");
  // No row here means that the caller based its state on one that is not stored, and 0 tells it
  // so.
  return StatePut{false, rc == SQLITE_ROW ? sqlite3_column_int64(state_, 0) : 0};
}

}  // namespace mirelux::server
