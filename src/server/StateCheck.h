#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace mirelux::server {

// A player's state as uploaded: the state file, base64-encoded, with the change
// counter it carries and the counter of the stored state it was based on.
struct StateUpload {
  std::int64_t basedOn = 0;  // 0: the first state of this player
  std::int64_t changes = 0;
  std::string state;  // base64 text, kept as sent
};

struct CheckedState {
  std::optional<StateUpload> upload;
  std::string error;  // names the field at fault
};

constexpr std::size_t MAX_STATE_BYTES = 512 * 1024;  // the state file, before base64

// The state file's frame without its signature (only the client knows the secret):
// "MLXS", format version 1, a payload length that matches the size, 32 signature
// bytes after it, a payload that is one JSON object. Gives the fault, or nothing.
std::optional<std::string> checkStateFrame(const std::string& bytes);

// Checks the JSON text of "postData": an envelope {idx, ver, params} whose params hold
// "base" and "changes" (whole numbers, changes above base) and "state" (base64 of a
// state file that passes checkStateFrame, at most MAX_STATE_BYTES).
CheckedState checkStateUpload(const std::string& postData);

// Standard base64 with padding; nothing when the text is not that.
std::optional<std::string> decodeBase64(const std::string& text);
std::string encodeBase64(const std::string& bytes);

}  // namespace mirelux::server
