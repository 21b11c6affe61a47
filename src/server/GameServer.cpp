/*
 * Answers the game's HTTP API: handle() picks a route, the route finds the caller through the
 * session cookies, checks the posted data and then reads or writes the store. Adds go through a
 * shared commit queue, either waiting in onAdd or, through addWithoutWaiting, answering from a
 * callback after the commit. The routes turn store errors into 503 replies, and handle() turns
 * other exceptions into 500. start() and stop() control the HTTP server, and one mutex-guarded
 * flag wakes delayed requests and wait().
 */
#include "server/GameServer.h"

#include <chrono>
#include <stdexcept>

#include "server/FormData.h"
#include "server/PostgresStore.h"
#include "server/RecordCheck.h"
#include "server/StateCheck.h"
#include "server/WebFiles.h"

namespace mirelux::server {

using nlohmann::json;

namespace {

// These go into the reply's "ret" field, beside the HTTP status and not equal to it in general: a
// stale state is ret 9 with status 409.
constexpr int RET_BAD_INPUT = 1;
constexpr int RET_NO_SESSION = 2;
constexpr int RET_NOT_YOURS = 4;
constexpr int RET_STORE = 5;
constexpr int RET_STALE = 9;
constexpr int RET_NOT_FOUND = 404;
constexpr int RET_TOO_MANY = 429;

std::int64_t systemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Builds the JSON replies of the API. They depend on the caller's session, so no cache may keep
// them.
HttpResponse answer(const json& body, int status = 200) {
  HttpResponse r;
  r.status = status;
  r.body = body.dump();
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

HttpResponse refuse(int status, int ret, const std::string& msg) { return answer(GameServer::reply(ret, msg), status); }

// Maps a status reported by the session code to a "ret" code; a status without its own case, such
// as 503, counts as a store failure.
int retFor(int status) {
  switch (status) {
    case 400:
      return RET_BAD_INPUT;
    case 401:
      return RET_NO_SESSION;
    case 403:
      return RET_NOT_YOURS;
    case 429:
      return RET_TOO_MANY;
    default:
      return RET_STORE;
  }
}

// The field "postData" of a posted form, or a reply that says what is wrong.
std::optional<std::string> postData(const HttpRequest& request, HttpResponse& refusal) {
  FormFields form = parseForm(request.header("content-type"), request.body);
  auto it = form.fields.find("postData");
  if (it != form.fields.end()) return it->second;
  refusal = refuse(400, RET_BAD_INPUT, form.error.empty() ? "the form has no field postData" : form.error);
  return std::nullopt;
}

}  // namespace

// The initialisers read options_ and clock_, not the parameters, which have been moved from by
// then. This relies on both members being declared before sessions_ and logins_. The 64-bit factor
// keeps the days-to-seconds product from overflowing int: 30 days give 2592000.
GameServer::GameServer(ServerOptions options, RecordStore& store, Clock clock)
    : options_(std::move(options)),
      store_(store),
      clock_(clock ? std::move(clock) : Clock(systemSeconds)),
      sessions_(store,
                Sessions::Settings{options_.sessionSecret, std::int64_t{options_.sessionDays} * 86400, 10000,
                                   options_.sessionRecheckSeconds},
                clock_),
      logins_(store, LoginLimiter::Settings{options_.loginsPerAddress, options_.loginsPerPlayer, 60}, clock_) {
  int writers = options_.commitWriters;
  // Zero means choose by store: four writers for PostgreSQL, one for any other.
  if (writers == 0) writers = dynamic_cast<PostgresStore*>(&store) ? 4 : 1;
  commits_ = std::make_unique<CommitQueue>(store_, writers);
  // Without a directory web_ stays null, and handle() answers 404 where it would have served a
  // file.
  if (!options_.web.empty()) web_ = std::make_unique<WebFiles>(options_.web);
}

// The HTTP handlers and queued callbacks hold `this`, so they must be finished before the members
// go.
GameServer::~GameServer() { stop(); }

json GameServer::reply(int ret, const std::string& msg, json res) {
  return json{{"ret", ret}, {"msg", msg}, {"res", std::move(res)}};
}

HttpResponse GameServer::handle(const HttpRequest& request) {
  try {
    if (request.path == "/api/login") {
      if (request.method != "POST") return refuse(405, RET_BAD_INPUT, "log in with POST");
      return onLogin(request);
    }
    if (request.path == "/api/logout" || request.path == "/api/logout/all") {
      if (request.method != "POST") return refuse(405, RET_BAD_INPUT, "log out with POST");
      return onLogout(request, request.path == "/api/logout/all");
    }
    if (request.path == "/api/sync/add") {
      if (request.method != "POST") return refuse(405, RET_BAD_INPUT, "add records with POST");
      return onAdd(request);
    }
    if (request.path == "/api/sync/list") {
      if (request.method != "GET") return refuse(405, RET_BAD_INPUT, "list records with GET");
      return onList(request);
    }
    if (request.path == "/api/state/save") {
      if (request.method != "POST") return refuse(405, RET_BAD_INPUT, "save a state with POST");
      return onStateSave(request);
    }
    if (request.path == "/api/state/load") {
      if (request.method != "GET" && request.method != "POST")
        return refuse(405, RET_BAD_INPUT, "load a state with GET or POST");
      return onStateLoad(request);
    }
    if (request.path == "/api/ping") return answer(reply(0, "", {{"server", "mirelux-server"}}));
    // The prefix test keeps unknown API paths away from the web files: "/api/nothing" gets the
    // JSON 404 below, while "/apis" is looked up as a file.
    if (web_ && request.path.rfind("/api/", 0) != 0) return web_->serve(request);
    return refuse(404, RET_NOT_FOUND, "no such route: " + request.path.substr(0, 200));
  } catch (const std::exception& e) {
    return refuse(500, 99, std::string("internal error: ") + e.what());
  }
}

// Checks run from cheap to costly: the form, the JSON shape, the ssid, the login limits, and last
// the key. A malformed request is turned away before it reaches the limiter, and an attempt over
// the limit never reaches sessions_.login.
HttpResponse GameServer::onLogin(const HttpRequest& request) {
  HttpResponse refusal;
  auto text = postData(request, refusal);
  if (!text) return refusal;
  std::string error;
  auto envelope = parseBounded(*text, "postData", error);
  if (!envelope) return refuse(400, RET_BAD_INPUT, error);
  // Indexing a missing "params" inserts null, which then fails the object test like any other
  // wrong type.
  const json* params = envelope->is_object() ? &(*envelope)["params"] : nullptr;
  if (!params || !params->is_object()) return refuse(400, RET_BAD_INPUT, "postData.params is not an object");
  for (const char* key : {"ssid", "key"})
    if (!params->contains(key) || !(*params)[key].is_string())
      return refuse(400, RET_BAD_INPUT, std::string("postData.params.") + key + " is not a text");
  // This refers into `envelope`, which must therefore outlive every use of ssid. The loop above
  // has made sure it is a string, without which get_ref would throw.
  const std::string& ssid = (*params)["ssid"].get_ref<const std::string&>();
  if (auto problem = Sessions::ssidProblem(ssid); !problem.empty()) return refuse(400, RET_BAD_INPUT, problem);
  try {
    const auto verdict = logins_.admit(clientAddress(request), ssid);
    if (!verdict.admitted) {
      HttpResponse r = refuse(429, RET_TOO_MANY, verdict.why);
      r.headers.emplace_back("Retry-After", std::to_string(verdict.retryAfter));
      return r;
    }
  } catch (const StoreError& e) {
    return refuse(503, RET_STORE, e.what());
  }
  const auto login = sessions_.login(ssid, (*params)["key"]);
  if (login.status != 200) return refuse(login.status, retFor(login.status), login.error);

  HttpResponse r = answer(reply(
      0, "", {{"ssid", login.ssid}, {"check", login.check}, {"verify", login.verify}, {"expires", login.expires}}));
  // The same session for a page of this origin: its fetches carry the cookies.
  const std::string tail = "; Path=/; Max-Age=" + std::to_string(login.expires - clock_()) +
                           "; HttpOnly; SameSite=Strict" + (options_.secureCookies ? "; Secure" : "");
  // Max-Age is the time left, so the browser drops the three cookies as the session runs out:
  // expires 1600 read at clock 1000 gives 600. onLogout must use the same names and path, or the
  // browser would not replace these cookies.
  r.headers.emplace_back("Set-Cookie", std::string(Sessions::SSID_COOKIE) + "=" + login.ssid + tail);
  r.headers.emplace_back("Set-Cookie", std::string(Sessions::CHECK_COOKIE) + "=" + login.check + tail);
  r.headers.emplace_back("Set-Cookie", std::string(Sessions::VERIFY_COOKIE) + "=" + login.verify + tail);
  return r;
}

// Gives the peer's address unless forwarding is trusted; then the last entry of the header counts,
// so "a, b" gives "b". The result keys the login limits and is not checked to be an address here.
std::string GameServer::clientAddress(const HttpRequest& request) const {
  if (!options_.trustForwardedFor) return request.remoteAddress;
  const std::string forwarded = request.header("x-forwarded-for");
  // The balancer appends the address it saw; what comes before is the client's own say.
  const auto comma = forwarded.rfind(',');
  std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
  const auto first = last.find_first_not_of(" \t");
  // A blank last entry names nobody, so the peer's address stands in.
  if (first == std::string::npos) return request.remoteAddress;
  last = last.substr(first, last.find_last_not_of(" \t") - first + 1);
  return last;
}

// Needs a valid session even to end one. The cookies are cleared only after the store has accepted
// the logout; on a 503 the browser keeps them and can try again.
HttpResponse GameServer::onLogout(const HttpRequest& request, bool everywhere) {
  const auto caller = sessions_.identify(request.header("cookie"));
  if (caller.player.empty()) return refuse(caller.status, retFor(caller.status), caller.error);
  try {
    if (everywhere)
      sessions_.logoutEverywhere(caller);
    else
      sessions_.logout(caller);
  } catch (const StoreError& e) {
    return refuse(503, RET_STORE, e.what());
  }
  HttpResponse r = answer(reply(0, "", {{"ssid", caller.player}, {"ended", everywhere ? "all" : "this"}}));
  // A page of this origin forgets the cookies too.
  const std::string tail =
      std::string("=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict") + (options_.secureCookies ? "; Secure" : "");
  for (const char* name : {Sessions::SSID_COOKIE, Sessions::CHECK_COOKIE, Sessions::VERIFY_COOKIE})
    r.headers.emplace_back("Set-Cookie", name + tail);
  return r;
}

// Waits out the configured delay and returns true, or returns false as soon as stop() sets the
// flag. The predicate keeps a spurious wake-up from cutting the delay short.
bool GameServer::delay() {
  if (options_.delayMs <= 0) return true;
  std::unique_lock lock(stopMutex_);
  stopped_.wait_for(lock, std::chrono::milliseconds(options_.delayMs), [this] { return stopping_; });
  return !stopping_;
}

// Shared by both add paths. The session is judged first, so a caller without one learns nothing
// about the posted data.
std::variant<RecordStore::NewRecord, HttpResponse> GameServer::recordToStore(const HttpRequest& request,
                                                                             const Sessions::Caller& caller) {
  if (caller.player.empty()) return refuse(caller.status, retFor(caller.status), caller.error);
  HttpResponse refusal;
  auto text = postData(request, refusal);
  if (!text) return refusal;
  // This refusal travels with HTTP status 200; only the non-zero "ret" tells the client.
  if (options_.refuseWith != 0) return answer(reply(options_.refuseWith, "refused by --refuse-with"));
  CheckedRecord checked = checkPostData(*text);
  if (!checked.record) return refuse(400, RET_BAD_INPUT, checked.error);
  // What is stored is the checked record written out again, not the text as posted, under the
  // session's player and this server's arrival time.
  return RecordStore::NewRecord{caller.player, checked.record->dump(), clock_()};
}

HttpResponse GameServer::added(std::uint64_t n, const RecordStore::Added& added) const {
  // With failEvery 3, adds number 3, 6 and 9 get the failure. The number counts attempts, so if
  // the sixth is refused earlier, no failure is injected for it.
  if (options_.failEvery > 0 && n % static_cast<std::uint64_t>(options_.failEvery) == 0)
    return answer(reply(500, "injected failure (--fail-every)"), 500);  // stored, but the client never learns it
  return answer(reply(0, "", {{"id", added.id}, {"duplicate", added.duplicate}}));
}

HttpResponse GameServer::onAdd(const HttpRequest& request) {
  // Counted before any check, so requestsSeen() includes refused adds.
  const std::uint64_t n = ++adds_;
  delay();
  auto prepared = recordToStore(request, sessions_.identify(request.header("cookie")));
  if (auto* refusal = std::get_if<HttpResponse>(&prepared)) return std::move(*refusal);
  try {
    // Blocks this thread until the record's batch is committed.
    return added(n, commits_->add(std::get<RecordStore::NewRecord>(std::move(prepared))));
  } catch (const StoreError& e) {
    return refuse(503, RET_STORE, e.what());
  }
}

// Returns false before counting the add or calling respond, so the request can still take the
// ordinary path through onAdd without being counted twice. True means that respond has been called
// or is left to the queue's callback. A configured delay rules this path out, since waiting here
// would hold up the calling thread.
bool GameServer::addWithoutWaiting(HttpRequest& request, const HttpServer::Respond& respond) {
  if (request.path != "/api/sync/add" || request.method != "POST" || options_.delayMs > 0) return false;
  auto caller = sessions_.identifyWithoutStore(request.header("cookie"));
  if (!caller) return false;  // the store must be asked: a worker does that
  const std::uint64_t n = ++adds_;
  auto prepared = recordToStore(request, *caller);
  if (auto* refusal = std::get_if<HttpResponse>(&prepared)) {
    respond(std::move(*refusal));
    return true;
  }
  // The callback can run after this method has returned, so it owns copies of n and respond. It
  // uses `this` as well, which is why stop() flushes the queue before the server goes.
  commits_->addThen(std::get<RecordStore::NewRecord>(std::move(prepared)),
                    [this, n, respond](const RecordStore::Added* stored, const std::string& error) {
                      respond(stored ? added(n, *stored) : refuse(503, RET_STORE, error));
                    });
  return true;
}

HttpResponse GameServer::onList(const HttpRequest& request) {
  const auto caller = sessions_.identify(request.header("cookie"));
  if (caller.player.empty()) return refuse(caller.status, retFor(caller.status), caller.error);
  const auto query = parseQuery(request.query);
  // The ssid in the query is optional and only compared; the records listed are those of the
  // session's player either way.
  if (auto it = query.find("ssid"); it != query.end() && it->second != caller.player)
    return refuse(403, RET_NOT_YOURS, "the session is not that of ssid " + it->second.substr(0, 64));
  try {
    json records = json::array();
    for (const auto& s : store_.list(caller.player)) {
      json r = json::parse(s.content, nullptr, false);
      records.push_back(json{{"id", s.id}, {"received", s.received}, {"record", std::move(r)}});
    }
    return answer(reply(0, "", {{"ssid", caller.player}, {"records", std::move(records)}}));
  } catch (const StoreError& e) {
    return refuse(503, RET_STORE, e.what());
  }
}

HttpResponse GameServer::onStateSave(const HttpRequest& request) {
  const auto caller = sessions_.identify(request.header("cookie"));
  if (caller.player.empty()) return refuse(caller.status, retFor(caller.status), caller.error);
  HttpResponse refusal;
  auto text = postData(request, refusal);
  if (!text) return refusal;
  CheckedState checked = checkStateUpload(*text);
  if (!checked.upload) return refuse(400, RET_BAD_INPUT, checked.error);
  const StateUpload& up = *checked.upload;
  try {
    // Passes the counter the client started from, so a save built on an outdated state does not
    // overwrite a newer one.
    auto put = store_.putState(caller.player, up.basedOn, RecordStore::SavedState{up.changes, up.state, clock_()});
    if (!put.kept) {
      // The same state sent again (its first answer was lost) is already kept.
      auto stored = store_.state(caller.player);
      // Suppose a save based on 4 with counter 5 was stored but its answer was lost. Sent again,
      // it is not kept, as the store now holds 5, yet counter and content both match and it
      // succeeds. Another device's different state based on 4 fails the comparison and gets 409
      // with the stored counter.
      if (!stored || stored->changes != up.changes || stored->content != up.state)
        return answer(reply(RET_STALE,
                            "the stored state has change counter " + std::to_string(put.changes) + ", not " +
                                std::to_string(up.basedOn) + ": load it and choose",
                            {{"changes", put.changes}}),
                      409);
    }
    return answer(reply(0, "", {{"changes", up.changes}}));
  } catch (const StoreError& e) {
    return refuse(503, RET_STORE, e.what());
  }
}

HttpResponse GameServer::onStateLoad(const HttpRequest& request) {
  const auto caller = sessions_.identify(request.header("cookie"));
  if (caller.player.empty()) return refuse(caller.status, retFor(caller.status), caller.error);
  try {
    auto stored = store_.state(caller.player);
    // A player with nothing saved gets a success with a null state and counter 0, not an error;
    // "saved" is absent then.
    if (!stored) return answer(reply(0, "", {{"ssid", caller.player}, {"state", nullptr}, {"changes", 0}}));
    return answer(reply(
        0, "",
        {{"ssid", caller.player}, {"state", stored->content}, {"changes", stored->changes}, {"saved", stored->saved}}));
  } catch (const StoreError& e) {
    return refuse(503, RET_STORE, e.what());
  }
}

int GameServer::start() {
  // A second call while the server exists changes nothing and gives the same port.
  if (http_) return port_;
  {
    std::lock_guard lock(stopMutex_);
    // Cleared so that a start after stop() does not find delay() and wait() returning at once.
    stopping_ = false;
  }
  http_ = std::make_unique<HttpServer>(
      options_.limits, [this](const HttpRequest& r) { return handle(r); },
      [this](HttpRequest& r, const HttpServer::Respond& respond) { return addWithoutWaiting(r, respond); });
  try {
    port_ = http_->start(options_.bind, options_.port);
  } catch (...) {
    // Dropping the failed server lets start() be tried again instead of returning early with an
    // old port.
    http_.reset();
    throw;
  }
  return port_;
}

// The order matters: the flag first frees requests held in delay(), then the HTTP server stops,
// then the queue drains, and only then is the server object destroyed, as pending callbacks may
// still respond through it. It can be called twice or without start(), since both uses of http_
// tolerate null and an empty queue flushes at once.
void GameServer::stop() {
  {
    std::lock_guard lock(stopMutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  if (http_) http_->stop();
  // Adds still in a batch answer into the closed connections before the server goes.
  commits_->flush();
  http_.reset();
}

void GameServer::wait() {
  std::unique_lock lock(stopMutex_);
  // The flag is tested before sleeping, so a stop() that came first is not missed.
  stopped_.wait(lock, [this] { return stopping_; });
}

}  // namespace mirelux::server
