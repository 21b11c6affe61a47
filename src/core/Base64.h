#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mirelux {

// Standard base64 (RFC 4648, with "=" padding), for binary data inside JSON texts.
std::string base64Encode(std::string_view bytes);
// Strict: nothing for a length that is not a multiple of 4, a foreign character, or
// misplaced padding.
std::optional<std::string> base64Decode(std::string_view text);
// The same reading into memory the caller holds, for a large text that should not be
// copied twice: the number of bytes `text` gives (nothing when its length cannot be
// base64), then the bytes themselves into `out`, which holds that many. False, with
// `out` in an unspecified state, when the text is not base64 after all.
std::optional<std::size_t> base64DecodedSize(std::string_view text);
bool base64DecodeTo(std::string_view text, char* out);

}  // namespace mirelux
