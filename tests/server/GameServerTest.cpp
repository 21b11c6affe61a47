#include <gtest/gtest.h>

#include <httplib.h>

#include "server/GameServer.h"
#include "server/SyncStore.h"

namespace mirelux::server {
namespace {

using nlohmann::json;

const char* SIGNIN = R"({"idx":0,"ver":"1.0.0","params":{"sync":{"name":"signin","type":8,"synctime":9,"before":{"gold":1},"after":{"gold":2}}}})";

struct Running {
  explicit Running(ServerOptions o = {}) : store(":memory:") {
    o.port = 0;
    server = std::make_unique<GameServer>(o, store, [] { return std::int64_t{1234}; });
    client = std::make_unique<httplib::Client>("127.0.0.1", server->start());
  }
  httplib::Result add(const std::string& postData, const std::string& cookie = "korvandel_ssid=p1;korvandel_check=c") {
    httplib::MultipartFormDataItems form = {{"postData", postData, "", ""}};
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return client->Post("/api/sync/add", headers, form);
  }
  static json body(const httplib::Result& r) { return json::parse(r->body); }

  SyncStore store;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<httplib::Client> client;
};

TEST(GameServer, StoresARecordOnceAndListsIt) {
  Running s;
  auto first = s.add(SIGNIN);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  json r = Running::body(first);
  EXPECT_EQ(r.at("ret"), 0);
  EXPECT_EQ(r.at("msg"), "");
  EXPECT_EQ(r.at("res").at("duplicate"), false);

  json again = Running::body(s.add(SIGNIN));
  EXPECT_EQ(again.at("ret"), 0);
  EXPECT_EQ(again.at("res").at("duplicate"), true);
  EXPECT_EQ(again.at("res").at("id"), r.at("res").at("id"));

  auto list = s.client->Get("/api/sync/list?ssid=p1");
  ASSERT_TRUE(list);
  json l = Running::body(list);
  EXPECT_EQ(l.at("ret"), 0);
  ASSERT_EQ(l.at("res").at("records").size(), 1u);
  EXPECT_EQ(l.at("res").at("records").at(0).at("record").at("name"), "signin");
  EXPECT_EQ(l.at("res").at("records").at(0).at("received"), 1234);
  EXPECT_EQ(Running::body(s.client->Get("/api/sync/list?ssid=p2")).at("res").at("records").size(), 0u);
}

TEST(GameServer, BadRequestsGetARetAndAMessageNeverAnHttpError) {
  Running s;
  struct Case {
    const char* what;
    std::function<httplib::Result()> send;
    int ret;
    const char* msg;
  };
  const Case cases[] = {
      {"not a multipart form", [&] { return s.client->Post("/api/sync/add", "postData=1", "application/x-www-form-urlencoded"); },
       1, "the form has no field postData"},
      {"no body at all", [&] { return s.client->Post("/api/sync/add"); }, 1, "the form has no field postData"},
      {"no cookie", [&] { return s.add(SIGNIN, ""); }, 2, "the cookie has no korvandel_ssid"},
      {"cookie without ssid", [&] { return s.add(SIGNIN, "korvandel_check=c; other=1"); }, 2,
       "the cookie has no korvandel_ssid"},
      {"postData not JSON", [&] { return s.add("{oops"); }, 1, "postData is not JSON"},
      {"record of an unknown type", [&] { return s.add(R"({"idx":0,"ver":"1","params":{"sync":{"name":"x","type":0,"synctime":1}}})"); },
       1, "postData.params.sync.type 0 is not a known event type"},
      {"list without ssid", [&] { return s.client->Get("/api/sync/list"); }, 1, "the query has no ssid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = c.send();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    json b = Running::body(r);
    EXPECT_EQ(b.at("ret"), c.ret);
    EXPECT_EQ(b.at("msg"), c.msg);
  }
  EXPECT_EQ(s.store.count(), 0);
  auto unknown = s.client->Get("/api/nothing");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
}

TEST(GameServer, RefuseWithAnswersThatRetAndStoresNothing) {
  ServerOptions o;
  o.refuseWith = 3;
  Running s(o);
  json b = Running::body(s.add(SIGNIN));
  EXPECT_EQ(b.at("ret"), 3);
  EXPECT_EQ(b.at("msg"), "refused by --refuse-with");
  EXPECT_EQ(s.store.count(), 0);
}

TEST(GameServer, FailEveryStoresTheRecordButLosesTheReply) {
  ServerOptions o;
  o.failEvery = 2;
  Running s(o);
  EXPECT_EQ(s.add(SIGNIN)->status, 200);
  auto lost = s.add(R"({"idx":0,"ver":"1","params":{"sync":{"name":"food_empty","type":5,"synctime":3}}})");
  EXPECT_EQ(lost->status, 500);
  EXPECT_EQ(s.store.count(), 2);
  EXPECT_EQ(s.add(SIGNIN)->status, 200);
  EXPECT_EQ(s.store.count(), 2);
}

TEST(GameServer, StopAnswersARequestWaitingOutItsDelay) {
  ServerOptions o;
  o.delayMs = 60000;
  Running s(o);
  std::thread caller([&] { s.add(SIGNIN); });
  while (s.server->requestsSeen() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto before = std::chrono::steady_clock::now();
  s.server->stop();
  caller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
}

TEST(GameServer, AnAddressInUseIsReported) {
  Running s;
  SyncStore store(":memory:");
  ServerOptions o;
  o.port = s.server->port();
  GameServer second(o, store);
  try {
    second.start();
    FAIL() << "two servers on one port";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot listen on 127.0.0.1:" + std::to_string(o.port)), std::string::npos);
  }
}

TEST(CookieHeader, FindsOneValue) {
  EXPECT_EQ(cookieValue("korvandel_ssid=0000;korvandel_check=check", "korvandel_ssid"), "0000");
  EXPECT_EQ(cookieValue("a=1; korvandel_ssid = abc ;b=2", "korvandel_ssid"), "abc");
  EXPECT_EQ(cookieValue("xkorvandel_ssid=1", "korvandel_ssid"), "");
  EXPECT_EQ(cookieValue("", "korvandel_ssid"), "");
  EXPECT_EQ(cookieValue("korvandel_ssid", "korvandel_ssid"), "");
}

}  // namespace
}  // namespace mirelux::server
