/*
 * Keeps records in SQLite through four statements that are prepared once and reused under one
 * mutex. add tries an insert and lets the table's unique key decide whether the content is new;
 * list and count read back what is there. Each use binds its values, steps, and leaves the
 * statement to a Reset. SQLite failures surface as StoreError.
 */
#include "server/SyncStore.h"

#include <openssl/evp.h>
#include <sqlite3.h>

namespace mirelux::server {

namespace {

// SHA-256 of the content: the unique key of a record per player, so that the index
// stays small however large a record's timeline is.
std::string digest(const std::string& content) {
  // EVP_Digest sets size to the 32 bytes that SHA-256 fills; the buffer has room for the largest
  // digest OpenSSL knows.
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(content.data(), content.size(), out, &size, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<const char*>(out), size);
}

// Resets a statement however the step that used it ends.
struct Reset {
  sqlite3_stmt* s;
  // Values are bound with SQLITE_STATIC, so SQLite holds pointers into the caller's strings.
  // Clearing the bindings drops those pointers before the strings go away.
  ~Reset() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

}  // namespace

SyncStore::SyncStore(const std::string& file) : file_(file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open can still leave a handle, which holds the reason and must be closed. The
    // message is copied first because closing frees it.
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open the record file " + file + ": " + why);
  }
  try {
    // Waits up to 5 seconds for a lock held by another connection before a step fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // Write-ahead log: a commit is one append; a crash of the server loses nothing it
    // has answered.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec(
        "CREATE TABLE IF NOT EXISTS records ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " player TEXT NOT NULL,"
        " digest BLOB NOT NULL,"
        " content TEXT NOT NULL,"
        " received INTEGER NOT NULL,"
        " UNIQUE (player, digest))");
    // The statements can only be prepared once the table exists.
    insert_ = prepare("INSERT OR IGNORE INTO records (player, digest, content, received) VALUES (?, ?, ?, ?)");
    findId_ = prepare("SELECT id FROM records WHERE player = ? AND digest = ?");
    list_ = prepare("SELECT id, content, received FROM records WHERE player = ? ORDER BY id");
    count_ = prepare("SELECT COUNT(*) FROM records");
  } catch (...) {
    // The destructor does not run when a constructor throws, so the cleanup is repeated here.
    // Finalizing a null statement does nothing, and statements go before the connection, which
    // would otherwise refuse to close.
    for (auto* s : {insert_, findId_, list_, count_}) sqlite3_finalize(s);
    sqlite3_close(db_);
    throw;
  }
}

SyncStore::~SyncStore() {
  for (auto* s : {insert_, findId_, list_, count_}) sqlite3_finalize(s);
  sqlite3_close(db_);
}

// Reads the connection's latest error, so it must be called before any other SQLite call replaces
// it.
void SyncStore::fail(const std::string& what) {
  throw StoreError(what + " in " + file_ + ": " + sqlite3_errmsg(db_));
}

void SyncStore::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError("cannot prepare the record file " + file_ + ": " + why);
  }
}

sqlite3_stmt* SyncStore::prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) fail("cannot prepare a statement");
  return s;
}

SyncStore::Added SyncStore::add(const std::string& player, const std::string& content, std::int64_t receivedAt) {
  // Hashing happens before the lock, so a large record does not hold up other threads.
  const std::string key = digest(content);
  std::lock_guard lock(mutex_);
  Added out;
  {
    Reset r{insert_};
    sqlite3_bind_text(insert_, 1, player.data(), static_cast<int>(player.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert_, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert_, 3, content.data(), static_cast<int>(content.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert_, 4, receivedAt);
    if (sqlite3_step(insert_) != SQLITE_DONE) fail("cannot store a record");
    // An ignored insert changes 0 rows. If the first post got id 7, the same content from the same
    // player falls through to findId_ and returns 7 with duplicate set; the first receipt time
    // stays. Both the change count and the last row id belong to the connection, so the lock must
    // still be held.
    if (sqlite3_changes(db_) == 1) {
      out.id = sqlite3_last_insert_rowid(db_);
      return out;
    }
  }
  Reset r{findId_};
  sqlite3_bind_text(findId_, 1, player.data(), static_cast<int>(player.size()), SQLITE_STATIC);
  sqlite3_bind_blob(findId_, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (sqlite3_step(findId_) != SQLITE_ROW) fail("cannot find a stored record");
  out.id = sqlite3_column_int64(findId_, 0);
  out.duplicate = true;
  return out;
}

std::vector<SyncStore::Stored> SyncStore::list(const std::string& player) {
  std::lock_guard lock(mutex_);
  // Declared after the lock, so the statement is reset before another thread can take it.
  Reset r{list_};
  sqlite3_bind_text(list_, 1, player.data(), static_cast<int>(player.size()), SQLITE_STATIC);
  std::vector<Stored> out;
  int rc;
  while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
    Stored s;
    s.id = sqlite3_column_int64(list_, 0);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list_, 1));
    s.content.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(list_, 1)));
    s.received = sqlite3_column_int64(list_, 2);
    out.push_back(std::move(s));
  }
  // The loop ends on an error as well as at the end of the rows; a partial list is thrown away,
  // not returned.
  if (rc != SQLITE_DONE) fail("cannot read the records");
  return out;
}

std::int64_t SyncStore::count() {
  std::lock_guard lock(mutex_);
  Reset r{count_};
  if (sqlite3_step(count_) != SQLITE_ROW) fail("cannot count the records");
  return sqlite3_column_int64(count_, 0);
}

}  // namespace mirelux::server
