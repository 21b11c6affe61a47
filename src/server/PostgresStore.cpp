/*
 * Keeps records, players, sessions, states and login counts in PostgreSQL through libpq. The
 * constructor opens a fixed number of connections and brings the tables up to date; after that
 * each method borrows one connection through a Lease, runs its statements and gives the connection
 * back on return. Statements run through Lease raise StoreError when they fail, so an empty result
 * means that no row matched. Where several servers may write the same row, one SQL statement
 * decides the outcome, not a read followed by a write.
 */
#include "server/PostgresStore.h"

#include <map>

#include <libpq-fe.h>

#include "server/ServerCrypto.h"

namespace mirelux::server {

namespace {

// The highest version migrate() can produce, and the newest one it accepts in a database.
constexpr int SCHEMA_VERSION = 4;

// One result, cleared however the caller leaves.
struct Result {
  PGresult* r;
  explicit Result(PGresult* result) : r(result) {}
  // Emptying the source leaves one owner, so that PQclear runs once for each result.
  Result(Result&& other) noexcept : r(other.r) { other.r = nullptr; }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() {
    if (r) PQclear(r);
  }
  int rows() const { return PQntuples(r); }
  // The length comes from libpq rather than from the terminating zero. An SQL NULL reads as an
  // empty string here.
  std::string text(int row, int column) const {
    return std::string(PQgetvalue(r, row, column), static_cast<std::size_t>(PQgetlength(r, row, column)));
  }
  // std::stoll throws on an empty string, so this is for columns that cannot be NULL. That is why
  // the version queries wrap MAX in COALESCE: an empty table gives 0.
  std::int64_t number(int row, int column) const { return std::stoll(PQgetvalue(r, row, column)); }
};

// A text array literal for a parameter: every element quoted, with \ and " escaped.
std::string arrayOf(const std::vector<std::string>& items) {
  std::string out = "{";
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k) out += ',';
    out += '"';
    for (char c : items[k]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

}  // namespace

// A connection from the pool for the length of one call.
class PostgresStore::Lease {
 public:
  // Blocks without a time limit until a connection is free. A method must not take a second Lease
  // while it holds one: with a pool of one connection it would wait for itself.
  explicit Lease(PostgresStore& store) : store_(store) {
    std::unique_lock lock(store.mutex_);
    store.freed_.wait(lock, [&] { return !store.idle_.empty(); });
    conn_ = store.idle_.back();
    store.idle_.pop_back();
  }
  ~Lease() {
    {
      std::lock_guard lock(store_.mutex_);
      store_.idle_.push_back(conn_);
    }
    store_.freed_.notify_one();
  }
  // Runs one statement with text parameters; throws StoreError unless it succeeds.
  Result run(const char* what, const char* sql, const std::vector<std::string>& params = {}) {
    return retried(what, params, [&](const std::vector<const char*>& values) {
      return PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    });
  }
  // The same for a statement run often: prepared once on each connection, so that the
  // database parses and plans it once.
  Result runPrepared(const char* what, const std::string& name, const char* sql,
                     const std::vector<std::string>& params) {
    return retried(what, params, [&](const std::vector<const char*>& values) -> PGresult* {
      // No lock is needed: the constructor makes the entry for each connection and the map gains
      // no keys later, and an entry is touched only by the Lease that holds its connection. Only
      // the name is looked up, so one name must stand for the same SQL everywhere.
      auto& done = store_.prepared_.at(conn_);
      if (!done.count(name)) {
        PGresult* made = PQprepare(conn_, name.c_str(), sql, static_cast<int>(values.size()), nullptr);
        // The failed result is handed back as if the statement had run, so that retried() checks
        // it and reports or retries it in one place.
        if (PQresultStatus(made) != PGRES_COMMAND_OK) return made;
        PQclear(made);
        done.insert(name);
      }
      return PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
    });
  }
  void begin() {
    run("cannot begin a transaction", "BEGIN");
    // Set only after BEGIN succeeded: until then nothing would be lost by opening the connection
    // again.
    inTransaction_ = true;
  }
  void commit() {
    inTransaction_ = false;
    run("cannot commit", "COMMIT");
  }
  void rollback() {
    inTransaction_ = false;
    // Sent past run() because it is called while another error is being handled, and a failure
    // here must not throw and hide that error.
    PQclear(PQexec(conn_, "ROLLBACK"));
  }

 private:
  template <typename Exec>
  Result retried(const char* what, const std::vector<std::string>& params, Exec exec) {
    // Pointers into params, which outlives the calls. They stay valid for the second attempt too.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p.c_str());
    for (int attempt = 0;; ++attempt) {
      Result r{exec(values)};
      const auto status = PQresultStatus(r.r);
      if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
      // A connection lost (a restart of the database) is opened again once, outside
      // a transaction only; its prepared statements are gone with it.
      if (attempt == 0 && PQstatus(conn_) == CONNECTION_BAD && !inTransaction_) {
        PQreset(conn_);
        store_.prepared_.at(conn_).clear();
        if (PQstatus(conn_) == CONNECTION_OK) continue;
      }
      throw StoreError(std::string(what) + " in " + store_.description_ + ": " + PQerrorMessage(conn_));
    }
  }

  PostgresStore& store_;
  pg_conn* conn_ = nullptr;
  bool inTransaction_ = false;
};

PostgresStore::PostgresStore(const std::string& address, int connections) : address_(address) {
  // A plain name for errors raised before the first connection can tell its database, host and
  // port.
  description_ = "PostgreSQL database";
  try {
    for (int k = 0; k < (connections < 1 ? 1 : connections); ++k) {
      pg_conn* c = connect();
      all_.push_back(c);
      idle_.push_back(c);
      // Makes the empty entry that prepared_.at() relies on later.
      prepared_[c];
    }
    description_ = std::string("PostgreSQL database ") + PQdb(all_[0]) + " on " +
                   (PQhost(all_[0]) ? PQhost(all_[0]) : "?") + ":" + (PQport(all_[0]) ? PQport(all_[0]) : "?");
    migrate();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the connections opened so far are
    // closed here. all_ lists them whether or not they are leased.
    for (auto* c : all_) PQfinish(c);
    throw;
  }
}

// No call may still be running on another thread, since leased connections are closed as well.
PostgresStore::~PostgresStore() {
  for (auto* c : all_) PQfinish(c);
}

pg_conn* PostgresStore::connect() {
  pg_conn* c = PQconnectdb(address_.c_str());
  if (!c) throw StoreError("cannot connect to the PostgreSQL database: out of memory");
  if (PQstatus(c) != CONNECTION_OK) {
    // libpq's message names the host and the reason, never the password.
    std::string why = PQerrorMessage(c);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    PQfinish(c);
    throw StoreError("cannot connect to the PostgreSQL database: " + why);
  }
  // Keeps the notices that CREATE TABLE IF NOT EXISTS gives for existing tables from being sent.
  PQclear(PQexec(c, "SET client_min_messages = warning"));
  return c;
}

// Version 2: records, players and sessions; version 3 adds each player's latest state; version 4 the players' recent
// login attempts. The version table is locked for
// the whole migration (a plain table lock, which also holds on distributed engines), so that servers starting together
// migrate once.
void PostgresStore::migrate() {
  // At most three tries. The Lease stands outside the try block so that the catch can still roll
  // back on the same connection.
  for (int attempt = 0;; ++attempt) {
    Lease db(*this);
    try {
      db.begin();
      db.run("cannot create the version table", "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
      // The version has to be read after this lock. A second server waits here until the first
      // commits, then reads the new version and skips the steps. The lock ends with the
      // transaction.
      db.run("cannot lock the version table", "LOCK TABLE schema_version IN EXCLUSIVE MODE");
      Result v = db.run("cannot read the schema version", "SELECT COALESCE(MAX(version), 0) FROM schema_version");
      const int version = static_cast<int>(v.number(0, 0));
      // An older server must not work on tables it does not know. This error passes through the
      // catch below like the others, so it is thrown on after the third try.
      if (version > SCHEMA_VERSION)
        throw StoreError(description_ + " has schema version " + std::to_string(version) +
                         ", newer than this server's " + std::to_string(SCHEMA_VERSION));
      // The steps build on each other: an empty database starts at 0 and runs them all, while one
      // at version 3 runs only the last.
      if (version < 2) {
        // addBatch() depends on UNIQUE (player, digest) to recognise a copy. The same content sent
        // by two players is stored once for each.
        db.run("cannot create the records table",
               "CREATE TABLE IF NOT EXISTS records ("
               " player TEXT NOT NULL,"
               " id BIGINT GENERATED BY DEFAULT AS IDENTITY,"
               " digest BYTEA NOT NULL,"
               " content TEXT NOT NULL,"
               " received BIGINT NOT NULL,"
               " PRIMARY KEY (player, id),"
               " UNIQUE (player, digest))");
        db.run("cannot create the players table",
               "CREATE TABLE IF NOT EXISTS players ("
               " ssid TEXT PRIMARY KEY, salt TEXT NOT NULL, key_hash TEXT NOT NULL, created BIGINT NOT NULL)");
        db.run("cannot create the sessions table",
               "CREATE TABLE IF NOT EXISTS sessions ("
               " player TEXT NOT NULL, token_hash TEXT NOT NULL, expires BIGINT NOT NULL,"
               " PRIMARY KEY (player, token_hash))");
      }
      if (version < 3) {
        db.run("cannot create the states table",
               "CREATE TABLE IF NOT EXISTS states ("
               " player TEXT PRIMARY KEY, changes BIGINT NOT NULL, content TEXT NOT NULL, saved BIGINT NOT NULL)");
      }
      if (version < 4) {
        db.run("cannot create the login attempts table",
               "CREATE TABLE IF NOT EXISTS login_attempts ("
               " player TEXT PRIMARY KEY, window_start BIGINT NOT NULL, attempts BIGINT NOT NULL)");
        // Deleting first keeps a single row in the table. Both statements sit in the newest step,
        // so a later step has to take them along for its version to be recorded.
        db.run("cannot record the schema version", "DELETE FROM schema_version");
        db.run("cannot record the schema version", "INSERT INTO schema_version (version) VALUES ($1)",
               {std::to_string(SCHEMA_VERSION)});
      }
      db.commit();
      return;
    } catch (const StoreError&) {
      db.rollback();
      // Two servers creating the version table at the same moment: one of them fails
      // on the catalogue; it tries again and finds the table.
      if (attempt >= 2) throw;
    }
  }
}

int PostgresStore::schemaVersion() {
  Lease db(*this);
  Result v = db.run("cannot read the schema version", "SELECT COALESCE(MAX(version), 0) FROM schema_version");
  return static_cast<int>(v.number(0, 0));
}

// Gives one Added for each record, in the order of the input. An empty batch gives an empty
// result.
std::vector<RecordStore::Added> PostgresStore::addBatch(const std::vector<NewRecord>& records) {
  std::vector<std::string> players, digests, contents, times;
  for (const auto& r : records) {
    players.push_back(r.player);
    // The digest in hex is half of the key under which results are matched below. encode() in SQL
    // writes lower case, so toHex must do so too.
    digests.push_back(toHex(recordDigest(r.content)));
    contents.push_back(r.content);
    times.push_back(std::to_string(r.receivedAt));
  }
  // Index k of the four arrays together is one record. Passing arrays keeps the statement the same
  // for a batch of any size, so that it can be prepared once.
  const std::vector<std::string> params{arrayOf(players), arrayOf(digests), arrayOf(contents), arrayOf(times)};
  // Taken only now, so that no connection is held while the digests are computed.
  Lease db(*this);
  std::map<std::pair<std::string, std::string>, std::int64_t> fresh, known;
  // One statement, atomic on its own: one round trip to the database for the batch, with
  // no BEGIN and COMMIT around it. Records are never removed, so the copies it skipped
  // are found afterwards by a plain lookup.
  Result inserted = db.runPrepared(
      "cannot store the records", "add_records",
      "INSERT INTO records (player, digest, content, received)"
      " SELECT u.p, decode(u.d, 'hex'), u.c, u.r"
      " FROM unnest($1::text[], $2::text[], $3::text[], $4::bigint[]) WITH ORDINALITY AS u(p, d, c, r, n)"
      " ORDER BY u.n"
      " ON CONFLICT (player, digest) DO NOTHING"
      " RETURNING player, encode(digest, 'hex'), id",
      params);
  for (int k = 0; k < inserted.rows(); ++k) fresh[{inserted.text(k, 0), inserted.text(k, 1)}] = inserted.number(k, 2);
  // Fewer rows than records means that some were copies, either of stored records or of others in
  // this batch. A separate statement also sees a row that another server committed while the
  // insert was running.
  if (static_cast<std::size_t>(inserted.rows()) < records.size()) {
    Result found = db.runPrepared(
        "cannot find stored records", "find_records",
        "SELECT r.player, encode(r.digest, 'hex'), r.id FROM records r"
        " JOIN unnest($1::text[], $2::text[]) AS u(p, d) ON r.player = u.p AND r.digest = decode(u.d, 'hex')",
        {params[0], params[1]});
    for (int k = 0; k < found.rows(); ++k) known[{found.text(k, 0), found.text(k, 1)}] = found.number(k, 2);
  }
  std::vector<Added> out;
  out.reserve(records.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    const auto key = std::make_pair(players[k], digests[k]);
    Added a;
    // fresh is asked first because the lookup also finds the rows just inserted. Take a batch A,
    // B, A where B is stored as 7 and A is inserted as 12: the results are 12 new, 7 duplicate and
    // 12 duplicate.
    if (auto it = fresh.find(key); it != fresh.end()) {
      a.id = it->second;
      fresh.erase(it);  // a second copy in the same batch is a duplicate of the first
      known[key] = a.id;
    } else if (auto at = known.find(key); at != known.end()) {
      a.id = at->second;
      a.duplicate = true;
    } else {
      // The insert has already taken effect by itself, so this throw does not undo it. Sending the
      // batch again finds those records as duplicates.
      throw StoreError("a stored record is missing from " + description_);
    }
    out.push_back(a);
  }
  return out;
}

// Ordered by id; an unknown player gives an empty list.
std::vector<RecordStore::Stored> PostgresStore::list(const std::string& player) {
  Lease db(*this);
  Result r = db.run("cannot read the records",
                    "SELECT id, content, received FROM records WHERE player = $1 ORDER BY id", {player});
  std::vector<Stored> out;
  for (int k = 0; k < r.rows(); ++k) out.push_back(Stored{r.number(k, 0), r.text(k, 1), r.number(k, 2)});
  return out;
}

std::int64_t PostgresStore::count() {
  Lease db(*this);
  return db.run("cannot count the records", "SELECT COUNT(*) FROM records").number(0, 0);
}

std::optional<RecordStore::PlayerKey> PostgresStore::playerKey(const std::string& ssid) {
  Lease db(*this);
  Result r = db.run("cannot read a player", "SELECT salt, key_hash FROM players WHERE ssid = $1", {ssid});
  // No row means an unknown player, which callers can tell from a failing store because that
  // throws.
  if (r.rows() == 0) return std::nullopt;
  return PlayerKey{r.text(0, 0), r.text(0, 1)};
}

bool PostgresStore::addPlayer(const std::string& ssid, const PlayerKey& key, std::int64_t now) {
  Lease db(*this);
  Result r = db.run("cannot add a player",
                    "INSERT INTO players (ssid, salt, key_hash, created) VALUES ($1, $2, $3, $4)"
                    " ON CONFLICT (ssid) DO NOTHING RETURNING ssid",
                    {ssid, key.salt, key.hash, std::to_string(now)});
  // RETURNING gives a row only when the insert took place. Of two servers adding the same ssid one
  // gets true; the other gets false, and the stored key stays as it was.
  return r.rows() == 1;
}

// Adding a token again moves its expiry instead of failing on the primary key.
void PostgresStore::addSession(const std::string& player, const std::string& tokenHash, std::int64_t expires) {
  Lease db(*this);
  db.run("cannot add a session",
         "INSERT INTO sessions (player, token_hash, expires) VALUES ($1, $2, $3)"
         " ON CONFLICT (player, token_hash) DO UPDATE SET expires = EXCLUDED.expires",
         {player, tokenHash, std::to_string(expires)});
}

// Gives the stored time without comparing it to a clock, so a session past its expiry is still
// returned until it is dropped.
std::optional<std::int64_t> PostgresStore::sessionExpiry(const std::string& player, const std::string& tokenHash) {
  Lease db(*this);
  Result r = db.run("cannot read a session", "SELECT expires FROM sessions WHERE player = $1 AND token_hash = $2",
                    {player, tokenHash});
  if (r.rows() == 0) return std::nullopt;
  return r.number(0, 0);
}

void PostgresStore::dropSessionsBefore(std::int64_t time) {
  Lease db(*this);
  // A session that expires exactly at the given time is kept.
  db.run("cannot drop old sessions", "DELETE FROM sessions WHERE expires < $1", {std::to_string(time)});
}

// Ending a session that does not exist is not an error.
void PostgresStore::dropSession(const std::string& player, const std::string& tokenHash) {
  Lease db(*this);
  db.run("cannot end a session", "DELETE FROM sessions WHERE player = $1 AND token_hash = $2", {player, tokenHash});
}

void PostgresStore::dropPlayerSessions(const std::string& player) {
  Lease db(*this);
  db.run("cannot end the player's sessions", "DELETE FROM sessions WHERE player = $1", {player});
}

// One statement on the player's row: servers counting at once queue on that row.
RecordStore::LoginWindow PostgresStore::countLogin(const std::string& player, std::int64_t now,
                                                   std::int64_t windowSeconds) {
  Lease db(*this);
  // With a window of 60 s begun at 1000, an attempt at 1059 adds one, while one at 1060 starts a
  // new window with a count of 1. Both CASE expressions read the row as it was before the update,
  // so they agree. Later attempts leave window_start alone, so a player who keeps trying does not
  // prolong the wait.
  Result r = db.run("cannot count a login",
                    "INSERT INTO login_attempts AS a (player, window_start, attempts) VALUES ($1, $2::bigint, 1)"
                    " ON CONFLICT (player) DO UPDATE SET"
                    " attempts = CASE WHEN a.window_start <= $2::bigint - $3::bigint THEN 1 ELSE a.attempts + 1 END,"
                    " window_start = CASE WHEN a.window_start <= $2::bigint - $3::bigint THEN $2::bigint"
                    " ELSE a.window_start END"
                    " RETURNING attempts, window_start",
                    {player, std::to_string(now), std::to_string(windowSeconds)});
  return LoginWindow{r.number(0, 0), r.number(0, 1)};
}

std::optional<RecordStore::SavedState> PostgresStore::state(const std::string& player) {
  Lease db(*this);
  Result r = db.run("cannot read a state", "SELECT changes, content, saved FROM states WHERE player = $1", {player});
  if (r.rows() == 0) return std::nullopt;
  return SavedState{r.number(0, 0), r.text(0, 1), r.number(0, 2)};
}

// One statement each way, so that two servers storing at once cannot both win.
RecordStore::StatePut PostgresStore::putState(const std::string& player, std::int64_t basedOn,
                                              const SavedState& state) {
  Lease db(*this);
  const std::vector<std::string> params{player, std::to_string(state.changes), state.content,
                                        std::to_string(state.saved), std::to_string(basedOn)};
  // basedOn is the change count the caller last saw, with 0 for no state yet. If 5 is stored, a
  // put based on 5 replaces it, and one based on 4 or 0 touches no row. Both statements get the
  // same five parameters, so the insert has to mention $5 as well; its condition holds whenever
  // this branch is taken.
  Result kept =
      basedOn == 0
          ? db.run(
                "cannot store a state",
                "INSERT INTO states (player, changes, content, saved) SELECT $1::text, $2::bigint, $3::text, $4::bigint"
                " WHERE $5::bigint = 0 ON CONFLICT (player) DO NOTHING RETURNING changes",
                params)
          : db.run("cannot store a state",
                   "UPDATE states SET changes = $2, content = $3, saved = $4"
                   " WHERE player = $1 AND changes = $5 RETURNING changes",
                   params);
  if (kept.rows() == 1) return StatePut{true, state.changes};
  // The put lost, so the caller is told the count now stored, or 0 when the player has no state.
  // This is a later read and may already show a newer write than the one that won.
  Result now = db.run("cannot read a state", "SELECT changes FROM states WHERE player = $1", {player});
  return StatePut{false, now.rows() == 1 ? now.number(0, 0) : 0};
}

}  // namespace mirelux::server
