#include <gtest/gtest.h>

#include "base/JsonDepth.h"

namespace mirelux {
namespace {

TEST(JsonDepth, CountsArraysAndObjectsButNotBracketsInTexts) {
  struct Case {
    const char* text;
    int depth;
  };
  const Case cases[] = {
      {"", 0},
      {"7", 0},
      {"[]", 1},
      {R"({"a":[1,{"b":[]}]})", 4},
      {R"(["[[[[", "{{"])", 1},
      {R"(["a\"[[[", {}])", 2},  // an escaped quote does not end the text
      {R"(["a\\", [[]]])", 3},   // an escaped backslash does
      {"[[[]]][[]]", 3},
      {"]]]][[", 2},  // stray closing brackets do not go below zero
  };
  for (const auto& c : cases) EXPECT_EQ(jsonDepth(c.text, 100), c.depth) << c.text;
}

TEST(JsonDepth, StopsCountingPastTheLimit) {
  const std::string deep(1'000'000, '[');
  EXPECT_EQ(jsonDepth(deep, 64), 65);
  EXPECT_EQ(jsonDepth(std::string(64, '[') + std::string(64, ']'), 64), 64);
}

}  // namespace
}  // namespace mirelux
