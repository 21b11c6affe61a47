/*
 * Checks that the JSON reader refuses text over a byte or depth limit with an exact message, and
 * that a document shaped like the game's own fits both limit sets.
 */
#include <gtest/gtest.h>

#include "core/BoundedJson.h"

namespace mirelux {
namespace {

TEST(BoundedJson, TakesWhatKeepsWithinTheLimitsAndNamesEveryFault) {
  const JsonLimits limits{100, 3};
  struct Case {
    std::string text;
    const char* fault;  // nullptr: accepted
  };
  // Objects and arrays both count as levels: object, array, object makes 3 and passes, one more
  // array makes 4. The 101 spaces are reported as too large, not as invalid, so size is judged
  // before the text is parsed.
  const Case cases[] = {
      {R"({"a":[{"b":1}]})", nullptr},
      {R"({"a":[{"b":[1]}]})", "nested deeper than 3 levels"},
      {std::string(101, ' '), "larger than 100 bytes"},
      {"[1,", "not valid JSON (at byte 4)"},
      {"[1e99999]", "not usable JSON: [json.exception.out_of_range.406] number overflow parsing '1e99999'"},
      {"", "not valid JSON (at byte 1)"},
  };
  for (const auto& c : cases) {
    std::string why;
    auto got = parseBoundedJson(c.text, limits, &why);
    if (!c.fault) {
      EXPECT_TRUE(got) << c.text << ": " << why;
    } else {
      EXPECT_FALSE(got) << c.text;
      EXPECT_EQ(why, c.fault) << c.text;
    }
  }
}

TEST(BoundedJson, TheGamesOwnDocumentsFitTheLimits) {
  // The deepest the game writes: a queued record's timeline inside the event log.
  const std::string record = R"({"sync1":{"fate":{"1":[{"begin":1,"over":2,"state":false}]}}})";
  EXPECT_TRUE(parseBoundedJson(record, SMALL_FILE_LIMITS, nullptr));
  EXPECT_TRUE(parseBoundedJson(record, LARGE_FILE_LIMITS, nullptr));
  EXPECT_GE(LARGE_FILE_LIMITS.maxBytes, SMALL_FILE_LIMITS.maxBytes);
}

}  // namespace
}  // namespace mirelux
