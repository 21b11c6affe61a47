#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mirelux {

// How much JSON from outside the game takes in: bytes and nesting depth. A document
// deeper than the game's own (a few levels) would only cost stack further on.
struct JsonLimits {
  std::size_t maxBytes;
  int maxDepth = 64;
};

// The small side files and the host's files: settings and flags.
inline constexpr JsonLimits SMALL_FILE_LIMITS{1u << 20, 64};
// The state file, the event log and its journal, the host's answer with the state.
inline constexpr JsonLimits LARGE_FILE_LIMITS{64u << 20, 64};
// A reply of the game server.
inline constexpr JsonLimits SERVER_REPLY_LIMITS{1u << 20, 64};

// Parses `text` as JSON when it keeps within `limits`. Gives nothing otherwise, with the
// fault in `why`: "larger than 1048576 bytes", "nested deeper than 64 levels", "not valid
// JSON (at byte 7)", "not usable JSON: ...".
std::optional<nlohmann::json> parseBoundedJson(std::string_view text, const JsonLimits& limits, std::string* why);

}  // namespace mirelux
