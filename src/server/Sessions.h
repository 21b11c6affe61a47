#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/RecordStore.h"

namespace mirelux::server {

// The players' sessions. A login with a player's ssid and key opens a session: a random
// token (the "check" cookie) and its signature under the server's secret (the "verify"
// cookie, which also binds the ssid). The store keeps only the token's hash and its
// expiry, so that every server sharing the store knows the session; a server caches
// what it has looked up for a short while (`recheckSeconds`), then asks the store again,
// so that a session ended on any server stops being honoured on every server within that
// bound. The first login of an unknown ssid registers that player with
// its key (kept as a salted PBKDF2 hash); later logins need the same key.
class Sessions {
 public:
  struct Settings {
    std::string secret;                         // signs the verify cookie
    std::int64_t lifetimeSeconds = 30 * 86400;  // a session's life from its login
    int keyIterations = 10000;                  // PBKDF2 rounds for a login key
    std::int64_t recheckSeconds = 10;           // a cached session is looked up again after this
  };
  using Clock = std::function<std::int64_t()>;

  struct Login {
    int status = 200;  // 200, or 400 (bad ssid or key), 401 (wrong key), 503 (store)
    std::string error;
    std::string ssid, check, verify;
    std::int64_t expires = 0;
  };
  struct Caller {
    std::string player;  // empty when refused
    int status = 401;    // 401, or 503 when the store failed
    std::string error;
    std::string tokenHash;  // of the session, when it is valid
  };

  static constexpr const char* SSID_COOKIE = "korvandel_ssid";
  static constexpr const char* CHECK_COOKIE = "korvandel_check";
  static constexpr const char* VERIFY_COOKIE = "korvandel_verify";
  static constexpr std::size_t MAX_SSID = 64;
  static constexpr std::size_t MIN_KEY = 16;
  static constexpr std::size_t MAX_KEY = 256;

  Sessions(RecordStore& store, Settings settings, Clock clock);

  Login login(const std::string& ssid, const std::string& key);
  // The player whose session the Cookie header carries, or why there is none.
  Caller identify(const std::string& cookieHeader);
  // The same from what this server has cached or can tell from the cookies alone;
  // nothing when the store must be asked.
  std::optional<Caller> identifyWithoutStore(const std::string& cookieHeader);

  // Ends the caller's session, or every session of the caller's player, in the store and
  // in this server's cache; other servers stop honouring them within `recheckSeconds`.
  // Throw StoreError when the store fails.
  void logout(const Caller& caller);
  void logoutEverywhere(const Caller& caller);

  // Why an ssid is not acceptable (1 to 64 of A-Z a-z 0-9 . _ -), or empty.
  static std::string ssidProblem(const std::string& ssid);

 private:
  // The verdict that needs no store (refusals of the cookies themselves, cache hits),
  // with the token's hash for the lookup otherwise.
  std::optional<Caller> quickVerdict(const std::string& cookieHeader, std::string& ssid, std::string& tokenHash);
  std::string signature(const std::string& ssid, const std::string& check) const;

  RecordStore& store_;
  Settings settings_;
  Clock clock_;
  std::mutex mutex_;
  struct Known {
    std::string player;
    std::int64_t expires;
    std::int64_t checked;  // when the store last said the session exists
  };
  std::unordered_map<std::string, Known> cache_;  // by token hash
  std::int64_t lastSweep_ = 0;
};

}  // namespace mirelux::server
