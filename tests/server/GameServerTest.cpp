/*
 * Drives GameServer over real HTTP on loopback and checks both the answers and what the store then
 * holds. The fixture opens a store on the engine under test; each test then calls serve() with its
 * options, gets cookies from session() and passes them to add(), list(), saveState() or
 * loadState(). Every server of the fixture reads its time from the shared counter now, so expiry,
 * recheck and login windows are tested by moving that counter rather than by sleeping. The last
 * two tests stand outside the fixture, with an in-memory store and no clock passed in.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <httplib.h>

#include "StoreFixture.h"
#include "server/GameServer.h"
#include "server/StateCheck.h"

namespace mirelux::server {
namespace {

using nlohmann::json;

// SIGNIN and FOOD_EMPTY are two different records. Sending the same one again is answered as a
// duplicate and leaves the count alone, so a test that must notice a wrongly stored record sends
// the one not yet in the store.
const char* SIGNIN =
    R"({"idx":0,"ver":"1.0.0","params":{"sync":{"name":"signin","type":8,"synctime":9,"before":{"gold":1},"after":{"gold":2}}}})";
const char* FOOD_EMPTY = R"({"idx":0,"ver":"1","params":{"sync":{"name":"food_empty","type":5,"synctime":3}}})";

// Checks nothing itself, so the tests can send empty, overlong or ill-formed ssids and keys
// through the same form as good ones.
std::string loginForm(const std::string& ssid, const std::string& key) {
  return json{{"idx", 0}, {"ver", "1.0.0"}, {"params", {{"ssid", ssid}, {"key", key}}}}.dump();
}

// A game server on a loopback port over the engine of the test's parameter, with a
// clock the test moves.
class GameServerTest : public test::OnEachEngine {
 protected:
  void SetUp() override {
    OnEachEngine::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // looked at here before a store is opened.
    if (IsSkipped() || HasFatalFailure()) return;
    store = open();
  }
  // Port 0 lets the system pick a free port, which start() returns for the client to use. A test
  // may call this again: the old server and client are replaced while the store and its contents
  // stay.
  void serve(ServerOptions o = {}) {
    o.port = 0;
    server = std::make_unique<GameServer>(o, *store, [this] { return now.load(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", server->start());
  }
  // A second server with its own connection to the same store, as on another machine.
  struct Another {
    // Members are destroyed in reverse order, so the server goes before the store it refers to.
    // The store lives on the heap, which keeps that reference good when the struct is moved out of
    // anotherServer().
    std::unique_ptr<RecordStore> store;
    std::unique_ptr<GameServer> server;
    std::unique_ptr<httplib::Client> client;
  };
  Another anotherServer(ServerOptions o) {
    o.port = 0;
    Another a;
    a.store = open();
    a.server = std::make_unique<GameServer>(o, *a.store, [this] { return now.load(); });
    a.client = std::make_unique<httplib::Client>("127.0.0.1", a.server->start());
    return a;
  }
  httplib::Result login(const std::string& ssid, const std::string& key = "key-of-alice-0123456") {
    return client->Post("/api/login", httplib::MultipartFormDataItems{{"postData", loginForm(ssid, key), "", ""}});
  }
  // The Cookie header of a fresh session of `ssid`.
  std::string session(const std::string& ssid, const std::string& key = "key-of-alice-0123456") {
    // The first login of an ssid registers its key, so a player's later sessions must give the
    // same one. A failed login yields an empty text, which add() and list() send as no cookie at
    // all.
    auto r = login(ssid, key);
    if (!r || r->status != 200) return {};
    const json res = json::parse(r->body).at("res");
    return "korvandel_ssid=" + res.at("ssid").get<std::string>() +
           ";korvandel_check=" + res.at("check").get<std::string>() +
           ";korvandel_verify=" + res.at("verify").get<std::string>();
  }
  httplib::Result add(const std::string& postData, const std::string& cookie) {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return client->Post("/api/sync/add", headers, httplib::MultipartFormDataItems{{"postData", postData, "", ""}});
  }
  httplib::Result list(const std::string& cookie, const std::string& query = "") {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return client->Get("/api/sync/list" + query, headers);
  }
  static json body(const httplib::Result& r) { return json::parse(r->body); }
  // A state file's frame around `payload` (the signature is the client's own affair).
  static std::string stateText(const std::string& payload) {
    // The frame is the 4-byte mark, 4 more fixed bytes, the payload length as 8 bytes with the
    // lowest first, the payload and 32 filler bytes. For {"gold":1}, 10 bytes long, the first
    // length byte is 10 and the other seven are 0, giving 58 bytes before base64. The explicit
    // length 4 is needed because the literal holds zero bytes, at which a plain C string would
    // end.
    std::string out = "MLXS";
    out += std::string("\x01\0\0\0", 4);
    for (int k = 0; k < 8; ++k) out += static_cast<char>(payload.size() >> (8 * k) & 0xff);
    return encodeBase64(out + payload + std::string(32, '\x11'));
  }
  httplib::Result saveState(const std::string& cookie, std::int64_t base, std::int64_t changes,
                            const std::string& state) {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    // base is the change counter of the stored state this upload was made from, 0 when there was
    // none; changes is the counter of the uploaded state itself.
    const json form{{"idx", 0}, {"ver", "1.0.0"}, {"params", {{"base", base}, {"changes", changes}, {"state", state}}}};
    return client->Post("/api/state/save", headers, httplib::MultipartFormDataItems{{"postData", form.dump(), "", ""}});
  }
  httplib::Result loadState(const std::string& cookie) {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return client->Get("/api/state/load", headers);
  }

  // Atomic because server threads read it while the test moves it. It is declared before the
  // servers' owner below, and the store before the server, so both outlive the server that uses
  // them.
  std::atomic<std::int64_t> now{1'800'000'000};
  std::unique_ptr<RecordStore> store;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<httplib::Client> client;
};

TEST_P(GameServerTest, StoresARecordOnceAndListsItToItsOwnerOnly) {
  serve();
  const std::string alice = session("alice");
  const std::string bob = session("bob", "key-of-bob-000000000");
  auto first = add(SIGNIN, alice);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  json r = body(first);
  EXPECT_EQ(r.at("ret"), 0);
  EXPECT_EQ(r.at("msg"), "");
  EXPECT_EQ(r.at("res").at("duplicate"), false);

  // The repeat succeeds with the id of the first, so a client that lost the answer can simply send
  // the record again.
  json again = body(add(SIGNIN, alice));
  EXPECT_EQ(again.at("ret"), 0);
  EXPECT_EQ(again.at("res").at("duplicate"), true);
  EXPECT_EQ(again.at("res").at("id"), r.at("res").at("id"));

  json l = body(list(alice));
  EXPECT_EQ(l.at("ret"), 0);
  EXPECT_EQ(l.at("res").at("ssid"), "alice");
  ASSERT_EQ(l.at("res").at("records").size(), 1u);
  EXPECT_EQ(l.at("res").at("records").at(0).at("record").at("name"), "signin");
  // The time of receipt comes from the server's clock, not from the synctime in the record.
  EXPECT_EQ(l.at("res").at("records").at(0).at("received"), 1'800'000'000);
  EXPECT_EQ(body(list(bob)).at("res").at("records").size(), 0u) << "bob sees none of alice's records";
  EXPECT_EQ(body(list(alice, "?ssid=alice")).at("res").at("records").size(), 1u);
}

// No record is read or written without its owner's session.
TEST_P(GameServerTest, RecordRoutesRefuseAnyoneWithoutTheOwnersSession) {
  serve();
  const std::string alice = session("alice");
  ASSERT_FALSE(alice.empty());
  ASSERT_EQ(add(SIGNIN, alice)->status, 200);
  std::string forged = alice;
  // Replaces the first "alice", which is the value of korvandel_ssid; the check and verify issued
  // to alice are left as they were.
  forged.replace(forged.find("alice"), 5, "bobby");  // alice's check and verify under another ssid
  std::string badCheck = alice;
  // 16 is the length of "korvandel_check=", so this overwrites the first four characters of the
  // value and leaves its length unchanged.
  badCheck.replace(badCheck.find("korvandel_check=") + 16, 4, "0000");
  const std::string noVerify = alice.substr(0, alice.find(";korvandel_verify"));
  struct Case {
    const char* what;
    std::string cookie;
    const char* msg;
  };
  const Case cases[] = {
      {"no cookie", "", "no session: the cookie lacks korvandel_ssid; log in first"},
      {"the client's defaults", "korvandel_ssid=0000;korvandel_check=check;korvandel_verify=verify",
       "the session cookies do not hold together; log in again"},
      {"another player's ssid", forged, "the session cookies do not hold together; log in again"},
      {"a check that was never issued", badCheck, "the session cookies do not hold together; log in again"},
      {"no verify", noVerify, "no session: the cookie lacks korvandel_verify; log in first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // FOOD_EMPTY is not in the store yet, so an add let through by mistake would raise the final
    // count of 1 instead of passing as a duplicate of SIGNIN.
    auto a = add(FOOD_EMPTY, c.cookie);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 401);
    EXPECT_EQ(body(a).at("ret"), 2);
    EXPECT_EQ(body(a).at("msg"), c.msg);
    auto l = list(c.cookie);
    EXPECT_EQ(l->status, 401);
    EXPECT_EQ(body(l).at("msg"), c.msg);
  }
  // The session itself is good here, hence 403 and not 401: logging in again would not help.
  auto other = list(alice, "?ssid=bob");
  EXPECT_EQ(other->status, 403);
  EXPECT_EQ(body(other).at("msg"), "the session is not that of ssid bob");
  EXPECT_EQ(store->count(), 1);
}

TEST_P(GameServerTest, LoginRegistersAKeyOnceAndSetsTheCookiesForAPageOfTheSameOrigin) {
  serve();
  auto first = login("alice");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200) << first->body;
  std::vector<std::string> cookies;
  // Set-Cookie comes once per cookie, so all headers are walked; looking it up by name would give
  // only one of them.
  for (const auto& [name, value] : first->headers)
    if (name == "Set-Cookie") cookies.push_back(value);
  ASSERT_EQ(cookies.size(), 3u);
  const json res = body(first).at("res");
  EXPECT_EQ(cookies[0], "korvandel_ssid=alice; Path=/; Max-Age=2592000; HttpOnly; SameSite=Strict");
  EXPECT_EQ(cookies[1], "korvandel_check=" + res.at("check").get<std::string>() +
                            "; Path=/; Max-Age=2592000; HttpOnly; SameSite=Strict");
  // 30 days of 86400 s are the 2592000 s of Max-Age above, so the cookies and the session they
  // carry end together.
  EXPECT_EQ(res.at("expires"), 1'800'000'000 + 30 * 86400);

  // A wrong key for a known ssid must be refused without replacing the registered one, which the
  // login after it confirms.
  auto wrong = login("alice", "not-the-key-of-alice");
  EXPECT_EQ(wrong->status, 401);
  EXPECT_EQ(body(wrong).at("msg"), "wrong key for ssid alice");
  EXPECT_EQ(login("alice")->status, 200) << "the registered key still works";

  struct Case {
    std::string postData;
    const char* msg;
  };
  // The rows sit just past each rule where there is a limit: 65 characters against 64 for the
  // ssid, 5 against at least 16 for the key. "[]" is valid JSON and so gets as far as the missing
  // params, while "{" fails in the JSON parser.
  const Case cases[] = {
      {loginForm("", "key-of-alice-0123456"), "the ssid is empty"},
      {loginForm("a;b", "key-of-alice-0123456"),
       "the ssid holds a character other than A-Z, a-z, 0-9, '.', '_' and '-'"},
      {loginForm(std::string(65, 'a'), "key-of-alice-0123456"), "the ssid is longer than 64 characters"},
      {loginForm("carol", "short"), "the key must have 16 to 256 characters"},
      {R"({"idx":0,"ver":"1","params":{"ssid":"carol"}})", "postData.params.key is not a text"},
      {"[]", "postData.params is not an object"},
      {"{", "postData is not JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.postData);
    auto r = client->Post("/api/login", httplib::MultipartFormDataItems{{"postData", c.postData, "", ""}});
    EXPECT_EQ(r->status, 400);
    EXPECT_EQ(body(r).at("msg"), c.msg);
  }
}

TEST_P(GameServerTest, ASessionEndsAtItsExpiryAndAnotherServerOnTheSameStoreKnowsIt) {
  ServerOptions o;
  o.sessionDays = 1;
  serve(o);
  const std::string alice = session("alice");
  // A second server on the same store and secret: it keeps nothing of its own.
  auto otherStore = open();
  o.port = 0;
  GameServer other(o, *otherStore, [this] { return now.load(); });
  httplib::Client otherClient("127.0.0.1", other.start());
  httplib::Headers headers{{"Cookie", alice}};
  // This server never saw the login, yet takes the cookies: what it needs to judge them comes from
  // the shared store and secret.
  EXPECT_EQ(
      otherClient.Post("/api/sync/add", headers, httplib::MultipartFormDataItems{{"postData", SIGNIN, "", ""}})->status,
      200);
  // The session lasts 86400 s. At 86399 s it is still good; one second later, at the very moment
  // of expiry, it is refused.
  now += 86400 - 1;
  EXPECT_EQ(add(FOOD_EMPTY, alice)->status, 200);
  now += 1;
  auto late = add(SIGNIN, alice);
  EXPECT_EQ(late->status, 401);
  EXPECT_EQ(body(late).at("msg"), "the session has expired; log in again");
  EXPECT_EQ(otherClient.Get("/api/sync/list", headers)->status, 401);
  // One SIGNIN through the other server and one FOOD_EMPTY through the first; the late add left
  // nothing.
  EXPECT_EQ(store->count(), 2);

  // A server with another secret refuses sessions signed with this one.
  ServerOptions foreign = o;
  foreign.sessionSecret = "another-secret-of-32-characters!";
  // The clock is set back 10 s, to 86390 s after the login, when the session has not expired yet.
  // The 401 can therefore only come from the differing secret.
  GameServer third(foreign, *otherStore, [this] { return now.load() - 10; });
  httplib::Client thirdClient("127.0.0.1", third.start());
  EXPECT_EQ(thirdClient.Get("/api/sync/list", headers)->status, 401);
}

TEST_P(GameServerTest, BadRecordsGet400NamingTheFieldAndNothingIsStored) {
  serve();
  const std::string alice = session("alice");
  struct Case {
    const char* what;
    // A function rather than a ready result, so that each request is sent inside the loop, under
    // the trace that names its case.
    std::function<httplib::Result()> send;
    const char* msg;
  };
  // Well-formed JSON of 5000 nested arrays, so it is the depth limit of 16 and not a syntax error
  // that turns it away.
  std::string deep = std::string(5000, '[') + std::string(5000, ']');
  const Case cases[] = {
      {"not a multipart form",
       [&] {
         return client->Post("/api/sync/add", {{"Cookie", alice}}, "postData=1", "text/plain");
       },
       "the request's Content-Type text/plain is not a form"},
      {"a form without postData",
       [&] {
         return client->Post("/api/sync/add", {{"Cookie", alice}},
                             httplib::MultipartFormDataItems{{"other", "1", "", ""}});
       },
       "the form has no field postData"},
      {"postData not JSON", [&] { return add("{oops", alice); }, "postData is not JSON"},
      {"nested too deep", [&] { return add(deep, alice); }, "postData is nested deeper than 16 levels"},
      {"negative gold",
       [&] {
         return add(
             R"({"idx":0,"ver":"1","params":{"sync":{"name":"signin","type":8,"synctime":9,"before":{"gold":-5},"after":{"gold":2}}}})",
             alice);
       },
       "postData.params.sync.before.gold is below 0"},
      {"record of an unknown type",
       [&] { return add(R"({"idx":0,"ver":"1","params":{"sync":{"name":"x","type":0,"synctime":1}}})", alice); },
       "postData.params.sync.type 0 is not a known event type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = c.send();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    json b = body(r);
    EXPECT_EQ(b.at("ret"), 1);
    EXPECT_EQ(b.at("msg"), c.msg);
  }
  EXPECT_EQ(store->count(), 0);
  // An unknown path gives 404, still with a JSON body, while a known path asked with the wrong
  // method gives 405.
  auto unknown = client->Get("/api/nothing");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  EXPECT_EQ(body(unknown).at("msg"), "no such route: /api/nothing");
  EXPECT_EQ(client->Get("/api/sync/add")->status, 405);
}

TEST_P(GameServerTest, RefuseWithAnswersThatRetAndStoresNothing) {
  ServerOptions o;
  o.refuseWith = 3;
  serve(o);
  // The same record is stored when the option is not set, so ret 3 and the empty store come from
  // refuseWith alone.
  json b = body(add(SIGNIN, session("alice")));
  EXPECT_EQ(b.at("ret"), 3);
  EXPECT_EQ(b.at("msg"), "refused by --refuse-with");
  EXPECT_EQ(store->count(), 0);
}

TEST_P(GameServerTest, FailEveryStoresTheRecordButLosesTheReply) {
  ServerOptions o;
  // With 2, the second add gets the 500 and the first and third do not; the login before them does
  // not shift the count. The failed add is in the store all the same, and the third repeats
  // SIGNIN, so the count stays at 2.
  o.failEvery = 2;
  serve(o);
  const std::string alice = session("alice");
  EXPECT_EQ(add(SIGNIN, alice)->status, 200);
  EXPECT_EQ(add(FOOD_EMPTY, alice)->status, 500);
  EXPECT_EQ(store->count(), 2);
  EXPECT_EQ(add(SIGNIN, alice)->status, 200);
  EXPECT_EQ(store->count(), 2);
}

// A logout ends that session at once on the server that took it and within the recheck
// bound on every other server; "all" ends every session of the player, and only hers.
TEST_P(GameServerTest, ALogoutEndsTheSessionOnEveryServerWithinTheRecheckBound) {
  ServerOptions o;
  o.sessionRecheckSeconds = 5;
  serve(o);
  auto other = anotherServer(o);
  httplib::Client& otherClient = *other.client;
  // Sends SIGNIN each time; a duplicate also gets 200, so the status tells only whether the
  // session was accepted.
  auto addOn = [](httplib::Client& c, const std::string& cookie) {
    return c.Post("/api/sync/add", {{"Cookie", cookie}}, httplib::MultipartFormDataItems{{"postData", SIGNIN, "", ""}})
        ->status;
  };
  auto logout = [](httplib::Client& c, const std::string& path, const std::string& cookie) {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return c.Post(path, headers, "", "text/plain");
  };
  const std::string phone = session("alice");
  const std::string tablet = session("alice");
  const std::string bob = session("bob", "key-of-bob-000000000");
  // Each session has to be used once on the other server, or that server would have nothing cached
  // and would not accept the ended session further down.
  for (const auto* cookie : {&phone, &tablet, &bob}) ASSERT_EQ(addOn(otherClient, *cookie), 200);  // cached there

  auto out = logout(*client, "/api/logout", phone);
  ASSERT_EQ(out->status, 200) << out->body;
  EXPECT_EQ(body(out).at("res").at("ended"), "this");
  std::vector<std::string> cleared;
  for (const auto& [name, value] : out->headers)
    if (name == "Set-Cookie") cleared.push_back(value);
  ASSERT_EQ(cleared.size(), 3u);
  // Max-Age=0 makes the browser drop the cookie; the path is the same as at login because a
  // browser replaces a cookie only under the same name and path.
  EXPECT_EQ(cleared[1], "korvandel_check=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict");
  EXPECT_EQ(add(FOOD_EMPTY, phone)->status, 401) << "ended at once where it was ended";
  EXPECT_EQ(body(add(FOOD_EMPTY, phone)).at("msg"), "unknown session; log in again");
  EXPECT_EQ(add(FOOD_EMPTY, tablet)->status, 200) << "the player's other session goes on";
  // With a recheck after 5 s, the cached answer still holds at 4 s and is given up at exactly 5 s.
  now += 4;
  EXPECT_EQ(addOn(otherClient, phone), 200) << "still cached on the other server, inside the bound";
  now += 1;
  EXPECT_EQ(addOn(otherClient, phone), 401) << "the other server asks the store again at the bound";
  EXPECT_EQ(otherClient.Get("/api/sync/list", {{"Cookie", phone}})->status, 401);

  auto all = logout(otherClient, "/api/logout/all", tablet);
  ASSERT_EQ(all->status, 200) << all->body;
  EXPECT_EQ(body(all).at("res").at("ended"), "all");
  EXPECT_EQ(addOn(otherClient, tablet), 401);
  // The first server accepted the tablet's session earlier and may still have it cached, so the
  // clock moves a full 5 s before it must refuse.
  now += 5;
  EXPECT_EQ(add(SIGNIN, tablet)->status, 401);
  EXPECT_EQ(add(SIGNIN, bob)->status, 200) << "another player's session stays";
  const std::string again = session("alice");
  EXPECT_EQ(add(SIGNIN, again)->status, 200) << "a new login works after logging out everywhere";

  struct Case {
    const char* what;
    std::string path, cookie;
    int status;
  };
  // All three fail before any session is ended, with ret 2. The second row shows that a session
  // cannot be logged out twice.
  const Case refused[] = {
      {"no session", "/api/logout", "", 401},
      {"an ended session", "/api/logout", phone, 401},
      {"forged cookies", "/api/logout/all", "korvandel_ssid=0000;korvandel_check=check;korvandel_verify=verify", 401},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    auto r = logout(*client, c.path, c.cookie);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(body(r).at("ret"), 2);
  }
  EXPECT_EQ(client->Get("/api/logout", {{"Cookie", again}})->status, 405);
  EXPECT_EQ(add(SIGNIN, again)->status, 200) << "a GET ends nothing";
}

// Logins beyond the bound for one ssid get 429 with Retry-After on every server that
// shares the store, until the window has passed; other players are not held up.
TEST_P(GameServerTest, LoginsForOnePlayerAreBoundedAcrossServers) {
  ServerOptions o;
  // The four that count are one here, a wrong key and a right one on the other server, and one
  // more here 20 s later. The fifth is over the bound on either server, as the count is shared
  // through the store.
  o.loginsPerPlayer = 4;
  serve(o);
  auto other = anotherServer(o);
  httplib::Client& otherClient = *other.client;
  auto loginOn = [](httplib::Client& c, const std::string& ssid, const std::string& key) {
    return c.Post("/api/login", httplib::MultipartFormDataItems{{"postData", loginForm(ssid, key), "", ""}});
  };
  EXPECT_EQ(login("alice")->status, 200);
  EXPECT_EQ(loginOn(otherClient, "alice", "a-wrong-key-for-alice")->status, 401) << "a wrong key counts too";
  EXPECT_EQ(loginOn(otherClient, "alice", "key-of-alice-0123456")->status, 200);
  now += 20;
  EXPECT_EQ(login("alice")->status, 200);
  for (httplib::Client* c : {client.get(), &otherClient}) {
    auto over = loginOn(*c, "alice", "key-of-alice-0123456");
    ASSERT_EQ(over->status, 429);
    // The refusal comes 20 s into a window of 60 s, which leaves 40 s. Moving the clock by those
    // 40 s is then just enough for a login to pass.
    EXPECT_EQ(over->get_header_value("Retry-After"), "40");
    EXPECT_EQ(body(over).at("ret"), 429);
    EXPECT_EQ(body(over).at("msg"), "too many logins for ssid alice; try again in 40 s");
  }
  EXPECT_EQ(login("bob", "key-of-bob-000000000")->status, 200);
  now += 40;
  EXPECT_EQ(loginOn(otherClient, "alice", "key-of-alice-0123456")->status, 200) << "a new window";
  EXPECT_EQ(login("x;y")->status, 400) << "a bad ssid is refused before it is counted";
}

// Logins from one address are bounded in each server by a bucket that refills over a
// minute; behind a trusted balancer the address is the last X-Forwarded-For entry.
TEST_P(GameServerTest, LoginsFromOneAddressAreBoundedWithABucket) {
  // statuses is read with the index of forwarded, so both lists of a case must have the same
  // length.
  struct Case {
    bool trust;
    std::vector<std::string> forwarded;  // one login each, in turn
    std::vector<int> statuses;
  };
  const Case cases[] = {
      // 3 a minute: one comes back every 20 s.
      {false, {"", "", "", ""}, {200, 200, 200, 429}},
      // Not trusted: the header is the client's say and changes nothing.
      {false, {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}, {200, 200, 200, 429}},
      // Trusted: the balancer's last entry is the address; what comes before is ignored.
      {true, {"10.0.0.1", "1.1.1.1, 10.0.0.1", "10.0.0.1", "10.0.0.1", "9.9.9.9, 10.0.0.2"}, {200, 200, 200, 429, 200}},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(round);
    ServerOptions o;
    // Three logins a minute make the bucket hold 3 and gain one every 60 / 3 = 20 s, which is also
    // the Retry-After of the first refusal. The bound per player is set to 0 so that it refuses
    // nothing here.
    o.loginsPerAddress = 3;
    o.loginsPerPlayer = 0;
    o.trustForwardedFor = c.trust;
    // A new server for each case starts with full buckets, since they are kept in the server and
    // not in the store, which is the same throughout.
    serve(o);
    int logins = 0;
    auto loginFrom = [&](const std::string& forwarded) {
      httplib::Headers headers;
      if (!forwarded.empty()) headers.emplace("X-Forwarded-For", forwarded);
      // A new ssid for every login, such as p0-3 for the fourth of the first case, so that only
      // the address ties the logins together.
      const std::string ssid = "p" + std::to_string(round) + "-" + std::to_string(logins++);
      return client->Post(
          "/api/login", headers,
          httplib::MultipartFormDataItems{{"postData", loginForm(ssid, "key-of-alice-0123456"), "", ""}});
    };
    for (std::size_t k = 0; k < c.forwarded.size(); ++k) {
      auto r = loginFrom(c.forwarded[k]);
      EXPECT_EQ(r->status, c.statuses[k]) << "login " << k;
      if (r->status == 429) {
        EXPECT_EQ(r->get_header_value("Retry-After"), "20");
        EXPECT_EQ(body(r).at("msg"), "too many logins from this address; try again in 20 s");
      }
    }
    // The last refusal took nothing from the bucket, so 20 s bring back exactly one login: the
    // next passes and the one after it does not.
    now += 20;
    EXPECT_EQ(loginFrom(c.forwarded[0])->status, 200) << "refilled by one after 20 s";
    EXPECT_EQ(loginFrom(c.forwarded[0])->status, 429);
    ++round;
  }
}

// Adds that arrive together are committed together, and each caller learns its own id.
TEST_P(GameServerTest, ConcurrentAddsAreGroupedAndEachIsStoredOnce) {
  serve();
  const std::string alice = session("alice");
  std::vector<std::thread> clients;
  std::atomic<int> ok{0};
  for (int c = 0; c < 16; ++c)
    clients.emplace_back([&, c] {
      // A client of its own gives each thread its own connection, so that the requests really
      // overlap.
      httplib::Client mine("127.0.0.1", server->port());
      for (int k = 0; k < 10; ++k) {
        // Since k stays below 100, c * 100 + k is different for every request (client 3 sends 300
        // to 309). None of the 160 records is a duplicate, and each must be reported as new.
        const std::string record = R"({"idx":0,"ver":"1","params":{"sync":{"name":"food_empty","type":5,"synctime":)" +
                                   std::to_string(c * 100 + k) + "}}}";
        auto r = mine.Post("/api/sync/add", {{"Cookie", alice}},
                           httplib::MultipartFormDataItems{{"postData", record, "", ""}});
        if (r && r->status == 200 && body(r).at("res").at("duplicate") == false) ++ok;
      }
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(ok.load(), 160);
  EXPECT_EQ(store->count(), 160);
  EXPECT_EQ(store->list("alice").size(), 160u);
}

// Two devices of one player: the second, based on the state the first replaced, is
// refused with the stored counter and overwrites nothing; the same upload sent again
// (a lost answer) is accepted as kept.
TEST_P(GameServerTest, AStateIsSavedOverTheOneItWasBasedOnAndLoadedByItsOwnerOnly) {
  serve();
  const std::string alice = session("alice");
  // A player with nothing saved gets a null state and counter 0, which is the base the first
  // upload then names.
  json empty = body(loadState(alice));
  EXPECT_EQ(empty.at("ret"), 0);
  EXPECT_TRUE(empty.at("res").at("state").is_null());
  EXPECT_EQ(empty.at("res").at("changes"), 0);

  const std::string first = stateText(R"({"gold":1})");
  auto saved = saveState(alice, 0, 4, first);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 200) << saved->body;
  EXPECT_EQ(body(saved).at("res").at("changes"), 4);
  // Moves the clock so that the time of the second save differs from the first; the load below
  // then shows that the time is replaced along with the state.
  now += 60;
  const std::string second = stateText(R"({"gold":2})");
  EXPECT_EQ(saveState(alice, 4, 6, second)->status, 200);
  // The stored counter is already 6, so base 4 no longer matches; it passes because the counter
  // and content sent are those already kept.
  EXPECT_EQ(saveState(alice, 4, 6, second)->status, 200) << "the same upload again is already kept";

  // Also based on 4 but with other content, so it is a real conflict. The answer carries the
  // stored counter 6, from which the client learns that it must load first.
  auto stale = saveState(alice, 4, 5, stateText(R"({"gold":3})"));
  EXPECT_EQ(stale->status, 409);
  EXPECT_EQ(body(stale).at("ret"), 9);
  EXPECT_EQ(body(stale).at("res").at("changes"), 6);
  EXPECT_NE(body(stale).at("msg").get<std::string>().find("change counter 6"), std::string::npos);

  json loaded = body(loadState(alice));
  EXPECT_EQ(loaded.at("res").at("ssid"), "alice");
  EXPECT_EQ(loaded.at("res").at("state"), second);
  EXPECT_EQ(loaded.at("res").at("changes"), 6);
  EXPECT_EQ(loaded.at("res").at("saved"), now.load());
  EXPECT_TRUE(body(loadState(session("bob", "key-of-bob-000000000"))).at("res").at("state").is_null())
      << "bob sees no state of alice";
}

TEST_P(GameServerTest, StateRoutesRefuseWithoutASessionAndRefuseBadStates) {
  serve();
  const std::string alice = session("alice");
  for (const std::string& cookie :
       {std::string(), std::string("korvandel_ssid=alice;korvandel_check=x;korvandel_verify=y")}) {
    auto save = saveState(cookie, 0, 1, stateText("{}"));
    EXPECT_EQ(save->status, 401) << cookie;
    EXPECT_EQ(body(save).at("ret"), 2);
    EXPECT_EQ(loadState(cookie)->status, 401) << cookie;
  }
  // Valid base64 with the right mark, but at 13 bytes too short even for the 16 bytes that come
  // before a payload.
  auto bad = saveState(alice, 0, 1, encodeBase64("MLXS and more"));
  EXPECT_EQ(bad->status, 400);
  EXPECT_NE(body(bad).at("msg").get<std::string>().find("postData.params.state"), std::string::npos);
  EXPECT_EQ(client->Delete("/api/state/save")->status, 405);
  // Asks the store directly, so the check does not depend on the load route.
  EXPECT_TRUE(store->state("alice") == std::nullopt) << "nothing refused is stored";
}

MIRELUX_ON_EACH_ENGINE(GameServerTest);

TEST(GameServer, StopAnswersARequestWaitingOutItsDelay) {
  auto store = openStore(":memory:");
  ServerOptions o;
  o.port = 0;
  // A minute's delay is far above the 10 s allowed below, so the test passes only if stop() cuts
  // the wait short.
  o.delayMs = 60000;
  GameServer server(o, *store);
  httplib::Client client("127.0.0.1", server.start());
  // The post blocks until it is answered, hence the thread. stop() is called only once the server
  // has seen the request; otherwise it could finish before any request was waiting.
  std::thread caller([&] {
    client.Post("/api/sync/add", httplib::MultipartFormDataItems{{"postData", SIGNIN, "", ""}});
  });
  while (server.requestsSeen() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto before = std::chrono::steady_clock::now();
  server.stop();
  // Joined before the time is taken, so the measure covers the client getting its answer as well
  // as stop() returning.
  caller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
}

TEST(GameServer, AnAddressInUseIsReported) {
  auto store = openStore(":memory:");
  ServerOptions o;
  o.port = 0;
  GameServer first(o, *store);
  // The port the system chose is known only after start(), and is then given to the second server.
  // Constructing that one succeeds; the clash shows when it starts to listen.
  o.port = first.start();
  GameServer second(o, *store);
  try {
    second.start();
    FAIL() << "two servers on one port";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot listen on 127.0.0.1:" + std::to_string(o.port)), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace mirelux::server
