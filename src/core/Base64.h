#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace mirelux {

// Standard base64 (RFC 4648, with "=" padding), for binary data inside JSON texts.
std::string base64Encode(std::string_view bytes);
// Strict: nothing for a length that is not a multiple of 4, a foreign character, or
// misplaced padding.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace mirelux
