/*
 * Converts between bytes and base64 text, three bytes to four characters, by way of a 24-bit
 * number. Decoding to a string first works out the exact size, then fills a buffer of that size;
 * the last group is handled apart because only it may hold padding.
 */
#include "core/Base64.h"

#include <array>
#include <cstdint>

namespace mirelux {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet at compile time; -1 marks bytes outside it, "=" included.
constexpr std::array<std::int16_t, 256> makeReverse() {
  std::array<std::int16_t, 256> r{};
  for (auto& v : r) v = -1;
  for (int i = 0; i < 64; ++i) r[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int16_t>(i);
  return r;
}
constexpr auto REVERSE = makeReverse();

}  // namespace

std::string base64Encode(std::string_view bytes) {
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  std::string out((bytes.size() + 2) / 3 * 4, '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  char* o = out.data();
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) | in[i + 2];
    *o++ = ALPHABET[(v >> 18) & 63];
    *o++ = ALPHABET[(v >> 12) & 63];
    *o++ = ALPHABET[(v >> 6) & 63];
    *o++ = ALPHABET[v & 63];
  }
  // One or two bytes may remain; the missing ones count as zero bits and their characters become
  // "=".
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (rest == 2 ? std::uint32_t(in[i + 1]) << 8 : 0);
    *o++ = ALPHABET[(v >> 18) & 63];
    *o++ = ALPHABET[(v >> 12) & 63];
    *o++ = rest == 2 ? ALPHABET[(v >> 6) & 63] : '=';
    *o++ = '=';
  }
  return out;
}

std::optional<std::size_t> base64DecodedSize(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  // A text that is not empty has at least 4 characters here, so looking two back stays inside it.
  // "TQ==" gives 3 - 2 = 1 byte.
  if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  return text.size() / 4 * 3 - pad;
}

bool base64DecodeTo(std::string_view text, char* out) {
  if (text.size() % 4 != 0) return false;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t whole = text.empty() ? 0 : text.size() - 4;  // the groups before the last one
  // Whole groups: a foreign character (the padding among them) sets the high bit.
  for (std::size_t i = 0; i < whole; i += 4) {
    // Signed, so that a single -1 makes the combined value below negative.
    const std::int32_t a = REVERSE[in[i]], b = REVERSE[in[i + 1]], c = REVERSE[in[i + 2]], d = REVERSE[in[i + 3]];
    if ((a | b | c | d) < 0) return false;
    const std::uint32_t v =
        (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | std::uint32_t(d);
    *out++ = static_cast<char>((v >> 16) & 0xff);
    *out++ = static_cast<char>((v >> 8) & 0xff);
    *out++ = static_cast<char>(v & 0xff);
  }
  if (text.empty()) return true;
  const std::size_t i = whole;
  // An "=" in third place without one in fourth leaves `pad` at 0, and the lookup below then
  // refuses it.
  const int pad = in[i + 3] == '=' ? (in[i + 2] == '=' ? 2 : 1) : 0;
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) {
    // Padding adds six zero bits, which keeps the bytes at the same shifts as in a whole group.
    std::int16_t d = 0;
    if (k < 4 - pad) {
      d = REVERSE[in[i + static_cast<std::size_t>(k)]];
      if (d < 0) return false;
    }
    v = (v << 6) | static_cast<std::uint32_t>(d);
  }
  *out++ = static_cast<char>((v >> 16) & 0xff);
  if (pad < 2) *out++ = static_cast<char>((v >> 8) & 0xff);
  if (pad < 1) *out++ = static_cast<char>(v & 0xff);
  // Bits below the last full byte must be zero, so every text has one reading.
  return !((pad == 1 && (v & 0xff) != 0) || (pad == 2 && (v & 0xffff) != 0));
}

std::optional<std::string> base64Decode(std::string_view text) {
  const auto size = base64DecodedSize(text);
  if (!size) return std::nullopt;
  std::string out(*size, '\0');
  if (!base64DecodeTo(text, out.data())) return std::nullopt;
  return out;
}

}  // namespace mirelux
