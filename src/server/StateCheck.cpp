/*
 * Turns the JSON text of an upload into either a StateUpload or an error that names the field at
 * fault. checkStateUpload works from the outside in: envelope, counters, text length, base64, then
 * the decoded frame, and it stops at the first fault. The decoded bytes serve the check alone; the
 * result carries the text as sent. Nothing here keeps state between calls.
 */
#include "server/StateCheck.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "server/RecordCheck.h"

namespace mirelux::server {

using nlohmann::json;

namespace {

constexpr std::int64_t MAX_CHANGES = 1'000'000'000'000'000;

// The caller makes sure that at + size lies within the bytes and that size is at most 8. The bytes
// 00 02 give 0 | 2 << 8 = 512. Without the cast to unsigned char, a byte above 127 could be
// sign-extended and fill the higher bits.
std::uint64_t littleEndian(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint64_t v = 0;
  for (std::size_t k = 0; k < size; ++k) v |= std::uint64_t{static_cast<unsigned char>(bytes[at + k])} << (8 * k);
  return v;
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::optional<std::int64_t> counter(const json& params, const char* key, std::string& error) {
  const std::string field = std::string("postData.params.") + key;
  if (!params.contains(key)) {
    error = field + " is missing";
    return std::nullopt;
  }
  const json& v = params[key];
  // The type is tested first because get would throw on a text or an object.
  if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > MAX_CHANGES) {
    error = field + " is not a whole number from 0 to 10^18";
    return std::nullopt;
  }
  return v.get<std::int64_t>();
}

}  // namespace

// Four characters make one 24-bit group, which gives three bytes less one per "=". For "QQ==" the
// group is 16 << 18 | 16 << 12 = 0x410000 and pad is 2, so only 0x41, "A", comes out. An empty
// text decodes to an empty string, not to a failure.
std::optional<std::string> decodeBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    int pad = 0;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[at + k];
      int v = base64Value(c);
      // A "=" counts as padding only in the last group, as its fourth character or as its third
      // when the fourth is one too. Anywhere else base64Value gives -1 for it and the text is
      // refused.
      if (c == '=' && last && k >= 2 && (k == 3 || text[at + 3] == '=')) {
        ++pad;
        v = 0;
      } else if (v < 0 || pad > 0) {
        return std::nullopt;
      }
      group = group << 6 | static_cast<std::uint32_t>(v);
    }
    out += static_cast<char>(group >> 16 & 0xff);
    if (pad < 2) out += static_cast<char>(group >> 8 & 0xff);
    if (pad < 1) out += static_cast<char>(group & 0xff);
  }
  return out;
}

std::string encodeBase64(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    // Bytes past the end are shifted in as zeros, so the group is 24 bits wide even for a short
    // tail.
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[at + k]) : 0u);
    // n bytes need n + 1 digits: a single "A" gives two digits and then "==".
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? digits[group >> (18 - 6 * k) & 63] : '=';
  }
  return out;
}

// Each fault is worded as the rest of a sentence, since checkStateUpload puts the field's name in
// front of it.
std::optional<std::string> checkStateFrame(const std::string& bytes) {
  constexpr std::size_t HEADER = 16, SIGNATURE = 32;
  if (bytes.size() < HEADER + SIGNATURE) return "is shorter than a state file's frame";
  if (bytes.compare(0, 4, "MLXS") != 0) return "does not start with a state file's magic";
  if (littleEndian(bytes, 4, 4) != 1)
    return "is of state file format " + std::to_string(littleEndian(bytes, 4, 4)) + ", not 1";
  const std::uint64_t length = littleEndian(bytes, 8, 8);
  // The size test above keeps this subtraction from wrapping below zero. A file of 64 bytes must
  // state 64 - 16 - 32 = 16.
  if (length != bytes.size() - HEADER - SIGNATURE)
    return "says its payload has " + std::to_string(length) + " bytes, but it has " +
           std::to_string(bytes.size() - HEADER - SIGNATURE);
  std::string error;
  auto payload = parseBounded(bytes.substr(HEADER, length), "its payload", error);
  if (!payload) return error;
  if (!payload->is_object()) return "has a payload that is not a JSON object";
  return std::nullopt;
}

CheckedState checkStateUpload(const std::string& postData) {
  CheckedState out;
  auto envelope = parseBounded(postData, "postData", out.error);
  if (!envelope) return out;
  const json* params = envelope->is_object() && envelope->contains("params") ? &(*envelope)["params"] : nullptr;
  if (!params || !params->is_object()) {
    out.error = "postData.params is not an object";
    return out;
  }
  auto base = counter(*params, "base", out.error);
  if (!base) return out;
  auto changes = counter(*params, "changes", out.error);
  if (!changes) return out;
  // Equal counters are refused too: with base 5, changes must be at least 6.
  if (*changes <= *base) {
    out.error = "postData.params.changes (" + std::to_string(*changes) + ") is not above postData.params.base (" +
                std::to_string(*base) + ")";
    return out;
  }
  if (!params->contains("state") || !(*params)["state"].is_string()) {
    out.error = "postData.params.state is not a text";
    return out;
  }
  const std::string& text = (*params)["state"].get_ref<const std::string&>();
  // Measured on the text, so an oversized upload is refused before anything is decoded: 524288
  // bytes encode to 699052 characters.
  if (text.size() > (MAX_STATE_BYTES + 2) / 3 * 4) {
    out.error = "postData.params.state is longer than " + std::to_string(MAX_STATE_BYTES) + " bytes";
    return out;
  }
  auto bytes = decodeBase64(text);
  if (!bytes) {
    out.error = "postData.params.state is not base64";
    return out;
  }
  if (auto fault = checkStateFrame(*bytes)) {
    out.error = "postData.params.state " + *fault;
    return out;
  }
  out.upload = StateUpload{*base, *changes, text};
  return out;
}

}  // namespace mirelux::server
