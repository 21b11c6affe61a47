/*
 * Feeds uploaded texts to checkPostData, which gives back either the parsed record or an error
 * naming the field at fault by its full path. Accepted records have to come back equal to what was
 * sent. The refusals built by with, without and fateWith start from a record that is otherwise
 * complete and change one thing, so the error can be traced to that change. Records are dumped to
 * text on the way in, so parsing is tested along with the checks. The nesting bound is also tried
 * directly, through jsonDepth and parseBounded.
 */
#include <gtest/gtest.h>

#include "server/RecordCheck.h"

namespace mirelux::server {
namespace {

using nlohmann::json;

// The doubled braces round sync matter: with a single pair nlohmann would read "sync" and the
// record as a list of two, not as an object with one key.
json envelope(const json& record) { return json{{"idx", 0}, {"ver", "1.0.0"}, {"params", {{"sync", record}}}}; }

// Every place has to be present even when it holds nothing: the case with place 4 erased is
// refused as missing.
const json EMPTY_FATE = R"({"1":[],"2":[],"3":[],"4":[],"5":[],"catbox":[]})"_json;

TEST(RecordCheck, AcceptsARecordOfEveryKind) {
  // One record for each type from 1 to 8. The fields depend on the type: food_empty carries
  // neither before nor after, and even an empty before is refused for it further down.
  const json records[] = {
      R"({"name":"buy_food","type":1,"synctime":5,"foodId":1001,"before":{"gold":100,"foodNum":0},"after":{"gold":70,"foodNum":3}})"_json,
      R"({"name":"sell_gift","type":2,"synctime":5,"giftId":3001,"before":{"gold":0,"giftNum":2},"after":{"gold":8,"giftNum":0}})"_json,
      json{{"name", "place_food"},
           {"type", 3},
           {"synctime", 5},
           {"foodId", 1001},
           {"before", {{"foodNum", 1}}},
           {"after", {{"foodNum", 0}}},
           {"fate", R"({"1":[{"begin":5,"over":9,"state":false},
                             {"begin":9,"over":20,"state":true,"petId":2001,"giftId":3001,"giftNum":1,"syncing":false}],
                        "2":[],"3":[],"4":[],"5":[],
                        "catbox":[{"begin":5,"over":100,"state":true,"foodId":1001,"syncing":true}]})"_json}},
      json{{"name", "change_food"},
           {"type", 4},
           {"synctime", 5},
           {"foodId", 1002},
           {"before", {{"foodNum", 2}}},
           {"after", {{"foodNum", 1}}},
           {"fate", EMPTY_FATE}},
      R"({"name":"food_empty","type":5,"synctime":5})"_json,
      R"({"name":"pet_come","type":6,"synctime":5,"petId":2001,"before":{"petState":2},"after":{"petState":2}})"_json,
      R"({"name":"pet_leave","type":7,"synctime":5,"petId":2001,"giftId":3001,"before":{"giftNum":0},"after":{"giftNum":2}})"_json,
      R"({"name":"signin","type":8,"synctime":5,"before":{"gold":10},"after":{"gold":15}})"_json,
  };
  for (const auto& r : records) {
    SCOPED_TRACE(r.dump());
    CheckedRecord c = checkPostData(envelope(r).dump());
    // Has to stop the test on failure, since the next line dereferences the optional record.
    ASSERT_TRUE(c.record) << c.error;
    EXPECT_EQ(*c.record, r);
  }
}

TEST(RecordCheck, ATimelineOfMoreThanTenThousandIntervalsIsRefused) {
  json r =
      R"({"name":"change_food","type":4,"synctime":5,"foodId":1,"before":{"foodNum":1},"after":{"foodNum":0}})"_json;
  r["fate"] = EMPTY_FATE;
  // Each interval is valid by itself, beginning at k and over at k + 1, so their number is the
  // only thing to refuse.
  for (int k = 0; k < 10001; ++k) r["fate"]["3"].push_back({{"begin", k}, {"over", k + 1}, {"state", false}});
  EXPECT_EQ(checkPostData(envelope(r).dump()).error, "postData.params.sync.fate.3 holds more than 10000 intervals");
  // One interval fewer leaves exactly 10000, which is accepted: the limit itself is still allowed.
  r["fate"]["3"].erase(r["fate"]["3"].size() - 1);
  EXPECT_TRUE(checkPostData(envelope(r).dump()).record);
}

TEST(RecordCheck, DepthIsMeasuredOutsideTexts) {
  // The outer object, the list and the inner object are open at once, which makes 3. The brackets
  // inside the text add nothing.
  EXPECT_EQ(jsonDepth(R"({"a":[1,{"b":"[[[[{{{{"}]})"), 3u);
  // The escaped quote does not end the text, so the brackets after it are still text and only the
  // outer list counts.
  EXPECT_EQ(jsonDepth(R"(["\"[[[[["])"), 1u);
  EXPECT_EQ(jsonDepth("12"), 0u);
  // 8 MB of brackets is refused before any of it is parsed.
  const std::string deep(8 << 20, '[');
  std::string error;
  EXPECT_FALSE(parseBounded(deep, "postData", error));
  // The name in the message is the one passed to parseBounded, so the same check can serve other
  // inputs.
  EXPECT_EQ(error, "postData is nested deeper than 16 levels");
}

TEST(RecordCheck, WholeNumbersWrittenAsRealsAreStoredAsIntegers) {
  CheckedRecord c = checkPostData(
      R"({"idx":0,"ver":"1.0.0","params":{"sync":{"name":"signin","type":8.0,"synctime":5.0,"before":{"gold":10.0},"after":{"gold":15}}}})");
  ASSERT_TRUE(c.record) << c.error;
  // The texts are compared because nlohmann holds 8 and 8.0 to be equal, so comparing values would
  // pass without any conversion. The keys come out sorted, as its objects are ordered maps.
  EXPECT_EQ(c.record->dump(), R"({"after":{"gold":15},"before":{"gold":10},"name":"signin","synctime":5,"type":8})");
}

TEST(RecordCheck, RefusesBadInputNamingTheFieldAtFault) {
  const json signin = R"({"name":"signin","type":8,"synctime":5,"before":{"gold":10},"after":{"gold":15}})"_json;
  // Pointers are relative to the record, not to the envelope. Assigning through one replaces a
  // member or creates it, so this serves both for wrong values and for fields that do not belong.
  auto with = [&](const char* pointer, json value) {
    json r = signin;
    r[json::json_pointer(pointer)] = std::move(value);
    return envelope(r).dump();
  };
  auto without = [&](const char* pointer) {
    json r = signin;
    // For "/after/gold" the parent is "/after" and the erased key "gold"; for "/synctime" the
    // parent is the record itself.
    r.at(json::json_pointer(pointer).parent_pointer()).erase(json::json_pointer(pointer).back());
    return envelope(r).dump();
  };
  json placeFood =
      R"({"name":"place_food","type":3,"synctime":5,"foodId":1,"before":{"foodNum":1},"after":{"foodNum":0}})"_json;
  placeFood["fate"] = EMPTY_FATE;
  // In "/fate/1/0" the 1 is a key, since fate is an object, while the 0 is an index into the empty
  // list there, which nlohmann grows to hold the interval.
  auto fateWith = [&](const char* pointer, json value) {
    json r = placeFood;
    r[json::json_pointer(pointer)] = std::move(value);
    return envelope(r).dump();
  };
  json noPlace = placeFood;
  noPlace["fate"].erase("4");

  struct Case {
    std::string postData;
    const char* error;
  };
  // Limits are tried one step beyond: 65 characters against 64, 17 levels against 16,
  // 1000000000001 against 1000000000000. The largest unsigned 64-bit number does not fit a signed
  // one and gets "too large", while 1e300, being a real, is refused as not a whole number.
  const Case cases[] = {
      {"{\"idx\":0,", "postData is not JSON"},
      {"[1,2]", "postData is not an object"},
      {R"({"ver":"1","params":{}})", "postData.idx is missing"},
      {R"({"idx":0,"ver":1,"params":{}})", "postData.ver is not a text"},
      {R"({"idx":0,"ver":"1","params":[]})", "postData.params is not an object"},
      {R"({"idx":0,"ver":"1","params":{}})", "postData.params.sync is missing"},
      {R"({"idx":0,"ver":"1","params":{"sync":"x"}})", "postData.params.sync is not an object"},
      {with("/type", 9), "postData.params.sync.type 9 is not a known event type"},
      {with("/type", "8"), "postData.params.sync.type is not a whole number"},
      {with("/name", "pet_come"), "postData.params.sync.name \"pet_come\" does not match type 8 (\"signin\")"},
      {with("/name", 8), "postData.params.sync.name is not a text"},
      {with("/synctime", 5.5), "postData.params.sync.synctime is not a whole number"},
      {with("/synctime", -1), "postData.params.sync.synctime is below 0"},
      {with("/synctime", 4102444801LL), "postData.params.sync.synctime is after the year 2100"},
      {with("/before/gold", -1), "postData.params.sync.before.gold is below 0"},
      {with("/after/gold", 1000000000001LL), "postData.params.sync.after.gold is above 1000000000000"},
      {with("/after/gold", 18446744073709551615ULL), "postData.params.sync.after.gold is too large"},
      {with("/after/gold", 1e300), "postData.params.sync.after.gold is not a whole number"},
      {fateWith("/fate/1/0", R"({"begin":9,"over":2,"state":false})"_json),
       "postData.params.sync.fate.1[0] begins after it is over"},
      {fateWith("/fate/1/0", R"({"begin":1,"over":2,"state":true,"petId":-2})"_json),
       "postData.params.sync.fate.1[0].petId is below 0"},
      {fateWith("/foodId", -1), "postData.params.sync.foodId is below 0"},
      {R"({"idx":0,"ver":")" + std::string(65, 'v') + R"(","params":{}})", "postData.ver is longer than 64 characters"},
      {std::string(17, '[') + std::string(17, ']'), "postData is nested deeper than 16 levels"},
      {with("/before/gold", "10"), "postData.params.sync.before.gold is not a whole number"},
      {with("/before/giftNum", 1), "postData.params.sync.before.giftNum is not a field here"},
      {with("/foodId", 1), "postData.params.sync.foodId is not a field of signin"},
      {with("/after", json::array()), "postData.params.sync.after is not an object"},
      {without("/after/gold"), "postData.params.sync.after.gold is missing"},
      {without("/synctime"), "postData.params.sync.synctime is missing"},
      {envelope(R"({"name":"food_empty","type":5,"synctime":1,"before":{}})"_json).dump(),
       "postData.params.sync.before is not a field of food_empty"},
      {envelope(noPlace).dump(), "postData.params.sync.fate.4 is missing"},
      {fateWith("/fate/6", json::array()), "postData.params.sync.fate.6 is not a place of the timeline"},
      {fateWith("/fate/2", json::object()), "postData.params.sync.fate.2 is not a list"},
      {fateWith("/fate/catbox/0", R"({"begin":1,"over":"2","state":true})"_json),
       "postData.params.sync.fate.catbox[0].over is not a whole number"},
      {fateWith("/fate/1/0", R"({"begin":1,"over":2})"_json), "postData.params.sync.fate.1[0].state is missing"},
      {fateWith("/fate/1/0", R"({"begin":1,"over":2,"state":1})"_json),
       "postData.params.sync.fate.1[0].state is not a boolean"},
      {fateWith("/fate/1/0", R"({"begin":1,"over":2,"state":false,"color":"red"})"_json),
       "postData.params.sync.fate.1[0].color is not a field of a timeline interval"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.postData);
    CheckedRecord checked = checkPostData(c.postData);
    EXPECT_FALSE(checked.record);
    // The whole message is compared, so a change of wording in the checks has to be made in the
    // table too.
    EXPECT_EQ(checked.error, c.error);
  }
}

}  // namespace
}  // namespace mirelux::server
