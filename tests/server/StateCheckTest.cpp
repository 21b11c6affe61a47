/*
 * Checks the base64 codec and checkStateUpload, which takes the JSON text of an upload and gives
 * either the accepted upload or an error text. frame() builds a binary state, encodeBase64 turns
 * it into text and upload() wraps that in the request, so a case can spoil one layer and leave the
 * others good.
 */
#include "server/StateCheck.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace mirelux::server {
namespace {

using nlohmann::json;

// Puts 48 bytes around the payload: magic (4), version (4) and length (8), both lowest byte first,
// and 32 bytes of filler at the end. Version 1 becomes 01 00 00 00. With lengthDelta 1, the
// payload "{}" claims 3 bytes but has 2.
std::string frame(const std::string& payload, std::uint32_t version = 1, std::int64_t lengthDelta = 0) {
  std::string out = "MLXS";
  for (int k = 0; k < 4; ++k) out += static_cast<char>(version >> (8 * k) & 0xff);
  // A negative delta wraps in unsigned arithmetic and still subtracts.
  const std::uint64_t length = payload.size() + static_cast<std::uint64_t>(lengthDelta);
  for (int k = 0; k < 8; ++k) out += static_cast<char>(length >> (8 * k) & 0xff);
  return out + payload + std::string(32, '\x5a');
}

// A null argument leaves its key out altogether, which is how a missing base is made.
std::string upload(const json& base, const json& changes, const json& state) {
  json params = json::object();
  if (!base.is_null()) params["base"] = base;
  if (!changes.is_null()) params["changes"] = changes;
  if (!state.is_null()) params["state"] = state;
  return json{{"idx", 0}, {"ver", "1.0.0"}, {"params", params}}.dump();
}

TEST(StateCheck, Base64RoundTripsEveryLengthAndRefusesWhatIsNotIt) {
  std::string bytes;
  // Lengths 0 to 9 cover each remainder modulo 3, and so each form of padding. The bytes have
  // their high bit set, which would expose a mistake with signed char.
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(decodeBase64(encodeBase64(bytes)), bytes) << n << " bytes";
    bytes += static_cast<char>(0xf0 + n);
  }
  EXPECT_EQ(encodeBase64("MLXS"), "TUxYUw==");
  // In turn: a pad sign too few, a space, padding inside the text, three pad signs, a character
  // after the padding, and characters outside the alphabet.
  for (const char* bad : {"TUxYUw=", "TUx YUw==", "TU=YUw==", "TUxYU===", "TUxYUw=a", "@@@@"})
    EXPECT_FALSE(decodeBase64(bad)) << bad;
}

TEST(StateCheck, AGoodUploadIsKeptAsSent) {
  const std::string state = encodeBase64(frame(R"({"data":"x"})"));
  auto checked = checkStateUpload(upload(3, 5, state));
  ASSERT_TRUE(checked.upload) << checked.error;
  EXPECT_EQ(checked.upload->basedOn, 3);
  EXPECT_EQ(checked.upload->changes, 5);
  EXPECT_EQ(checked.upload->state, state);
}

TEST(StateCheck, EachFaultIsNamed) {
  const std::string good = encodeBase64(frame("{}"));
  struct Case {
    std::string postData;
    std::string error;
  };
  // In the over-long case, the 8 extra characters stand for 6 bytes. That exceeds the at most 2
  // bytes lost in the division by 3, so the text is above MAX_STATE_BYTES for any value of it.
  const std::vector<Case> cases{
      {"not json", "postData is not JSON"},
      {R"({"params":[]})", "postData.params is not an object"},
      {upload(nullptr, 1, good), "postData.params.base is missing"},
      {upload(-1, 1, good), "postData.params.base is not a whole number"},
      {upload(0, 1.5, good), "postData.params.changes is not a whole number"},
      {upload(0, "1", good), "postData.params.changes is not a whole number"},
      {upload(4, 4, good), "postData.params.changes (4) is not above postData.params.base (4)"},
      {upload(0, 1, nullptr), "postData.params.state is not a text"},
      {upload(0, 1, "%%%%"), "postData.params.state is not base64"},
      {upload(0, 1, std::string(MAX_STATE_BYTES / 3 * 4 + 8, 'A')), "postData.params.state is longer than"},
      {upload(0, 1, encodeBase64("MLXS")), "postData.params.state is shorter than a state file's frame"},
      {upload(0, 1, encodeBase64("XXXX" + frame("{}").substr(4))), "does not start with a state file's magic"},
      {upload(0, 1, encodeBase64(frame("{}", 2))), "is of state file format 2, not 1"},
      {upload(0, 1, encodeBase64(frame("{}", 1, 1))), "says its payload has 3 bytes, but it has 2"},
      {upload(0, 1, encodeBase64(frame("{no"))), "postData.params.state its payload is not JSON"},
      {upload(0, 1, encodeBase64(frame("[1]"))), "has a payload that is not a JSON object"},
  };
  for (const auto& c : cases) {
    auto checked = checkStateUpload(c.postData);
    EXPECT_FALSE(checked.upload) << c.error;
    EXPECT_NE(checked.error.find(c.error), std::string::npos) << checked.error << " / wanted: " << c.error;
  }
}

}  // namespace
}  // namespace mirelux::server
