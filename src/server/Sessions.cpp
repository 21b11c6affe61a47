/*
 * Opens sessions at login, turns a Cookie header into a caller, and ends sessions. login checks
 * the ssid and key, registers or compares the key through the store, then saves the new session
 * under its token's hash. identify lets quickVerdict judge the cookies and the cache first, and
 * asks the store only when that gives no verdict, refreshing the cache from the answer. mutex_
 * guards cache_ and lastSweep_ and is not held during store calls, so a slow store does not hold
 * up cache hits.
 */
#include "server/Sessions.h"
#include <cctype>

#include "server/FormData.h"
#include "server/ServerCrypto.h"

namespace mirelux::server {

namespace {
// A cache that reaches this size is emptied whole, which costs only new store lookups, since the
// store holds the sessions themselves.
constexpr std::size_t CACHE_LIMIT = 100'000;
constexpr std::int64_t SWEEP_EVERY = 3600;
}  // namespace

Sessions::Sessions(RecordStore& store, Settings settings, Clock clock)
    : store_(store), settings_(std::move(settings)), clock_(std::move(clock)) {}

std::string Sessions::ssidProblem(const std::string& ssid) {
  if (ssid.empty()) return "the ssid is empty";
  if (ssid.size() > MAX_SSID) return "the ssid is longer than " + std::to_string(MAX_SSID) + " characters";
  for (char c : ssid)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
      return "the ssid holds a character other than A-Z, a-z, 0-9, '.', '_' and '-'";
  return {};
}

// A valid ssid cannot hold the newline, so different pairs never sign the same text: "ab" with "c"
// and "a" with "bc" stay apart.
std::string Sessions::signature(const std::string& ssid, const std::string& check) const {
  return hmacHex(settings_.secret, ssid + "\n" + check);
}

Sessions::Login Sessions::login(const std::string& ssid, const std::string& key) {
  Login out;
  auto refuse = [&](int status, std::string why) {
    out.status = status;
    out.error = std::move(why);
    return out;
  };
  if (auto problem = ssidProblem(ssid); !problem.empty()) return refuse(400, problem);
  if (key.size() < MIN_KEY || key.size() > MAX_KEY)
    return refuse(400,
                  "the key must have " + std::to_string(MIN_KEY) + " to " + std::to_string(MAX_KEY) + " characters");
  const std::int64_t now = clock_();
  try {
    auto known = store_.playerKey(ssid);
    if (!known) {
      RecordStore::PlayerKey fresh;
      fresh.salt = randomHex(16);
      fresh.hash = stretchKey(key, fresh.salt, settings_.keyIterations);
      // Another server may register the same ssid at the same moment: then its key counts.
      if (!store_.addPlayer(ssid, fresh, now)) known = store_.playerKey(ssid);
    }
    // For a player registered just above, known is still empty and there is nothing to compare.
    if (known && !sameSecret(stretchKey(key, known->salt, settings_.keyIterations), known->hash))
      return refuse(401, "wrong key for ssid " + ssid);
    out.ssid = ssid;
    out.check = randomHex(16);
    out.verify = signature(ssid, out.check);
    out.expires = now + settings_.lifetimeSeconds;
    store_.addSession(ssid, sha256Hex(out.check), out.expires);
    bool sweep = false;
    {
      std::lock_guard lock(mutex_);
      // lastSweep_ moves on before the sweep runs, so logins arriving meanwhile do not start
      // another; the delete itself waits until the lock is released.
      if (now - lastSweep_ >= SWEEP_EVERY) {
        lastSweep_ = now;
        sweep = true;
      }
    }
    if (sweep) store_.dropSessionsBefore(now);
  } catch (const StoreError& e) {
    return refuse(503, e.what());
  }
  return out;
}

// Whenever this returns nothing, ssid and tokenHash are already filled in, because identify needs
// both for its lookup.
std::optional<Sessions::Caller> Sessions::quickVerdict(const std::string& cookieHeader, std::string& ssid,
                                                       std::string& tokenHash) {
  Caller out;
  ssid = cookieValue(cookieHeader, SSID_COOKIE);
  const std::string check = cookieValue(cookieHeader, CHECK_COOKIE);
  const std::string verify = cookieValue(cookieHeader, VERIFY_COOKIE);
  if (ssid.empty() || check.empty() || verify.empty()) {
    out.error = std::string("no session: the cookie lacks ") +
                (ssid.empty()    ? SSID_COOKIE
                 : check.empty() ? CHECK_COOKIE
                                 : VERIFY_COOKIE) +
                "; log in first";
    return out;
  }
  // The signature is tested before the cache or the store is consulted, so cookies that were not
  // signed with this secret never cause a lookup.
  if (!ssidProblem(ssid).empty() || check.size() > 128 || !sameSecret(signature(ssid, check), verify)) {
    out.error = "the session cookies do not hold together; log in again";
    return out;
  }
  tokenHash = sha256Hex(check);
  const std::int64_t now = clock_();
  std::lock_guard lock(mutex_);
  auto it = cache_.find(tokenHash);
  if (it == cache_.end() || it->second.player != ssid) return std::nullopt;
  // The expiry second itself is already too late: a session with expires 1000 is refused from 1000
  // on.
  if (it->second.expires <= now) {
    out.error = "the session has expired; log in again";
    return out;
  }
  // Another server may have ended it since: ask the store again.
  if (now - it->second.checked >= settings_.recheckSeconds) return std::nullopt;
  out.player = ssid;
  out.status = 200;
  out.tokenHash = tokenHash;
  return out;
}

std::optional<Sessions::Caller> Sessions::identifyWithoutStore(const std::string& cookieHeader) {
  std::string ssid, tokenHash;
  return quickVerdict(cookieHeader, ssid, tokenHash);
}

Sessions::Caller Sessions::identify(const std::string& cookieHeader) {
  std::string ssid, tokenHash;
  if (auto verdict = quickVerdict(cookieHeader, ssid, tokenHash)) return *verdict;
  Caller out;
  std::optional<std::int64_t> expires;
  try {
    expires = store_.sessionExpiry(ssid, tokenHash);
  } catch (const StoreError& e) {
    out.status = 503;
    out.error = e.what();
    return out;
  }
  const std::int64_t now = clock_();
  if (!expires) {
    std::lock_guard lock(mutex_);
    cache_.erase(tokenHash);  // ended on another server
    out.error = "unknown session; log in again";
    return out;
  }
  {
    std::lock_guard lock(mutex_);
    if (cache_.size() >= CACHE_LIMIT) cache_.clear();
    cache_[tokenHash] = Known{ssid, *expires, now};
  }
  // The expired session was cached just above as well, so quickVerdict can refuse its next request
  // without the store.
  if (*expires <= now) {
    out.error = "the session has expired; log in again";
    return out;
  }
  out.player = ssid;
  out.status = 200;
  out.tokenHash = tokenHash;
  return out;
}

// The store goes first: if the cache entry went first, a concurrent identify could find the
// session still stored and cache it again.
void Sessions::logout(const Caller& caller) {
  store_.dropSession(caller.player, caller.tokenHash);
  std::lock_guard lock(mutex_);
  cache_.erase(caller.tokenHash);
}

void Sessions::logoutEverywhere(const Caller& caller) {
  store_.dropPlayerSessions(caller.player);
  std::lock_guard lock(mutex_);
  // The cache is keyed by token hash, so finding a player's sessions takes a walk through all of
  // it.
  std::erase_if(cache_, [&](const auto& entry) { return entry.second.player == caller.player; });
}

}  // namespace mirelux::server
