/*
 * Reduces a client's address to one spelling of its block: decoration is cut from the text, the
 * rest is parsed as IPv4 and then as IPv6, and the parsed bytes are printed back.
 */
#include "server/AddressBlock.h"

#include <arpa/inet.h>

#include <array>
#include <cstring>

namespace mirelux::server {

std::string addressBlock(const std::string& address) {
  std::string text = address;
  // A scoped link-local address ("fe80::1%eth0") names its interface after the sign.
  if (const auto percent = text.find('%'); percent != std::string::npos) text.resize(percent);
  if (text.size() > 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);

  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return text;
  std::array<unsigned char, 16> v6{};
  if (inet_pton(AF_INET6, text.c_str(), v6.data()) != 1) return address;

  static constexpr unsigned char MAPPED[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  char out[INET6_ADDRSTRLEN] = {};
  // The last 4 of the 16 bytes are the IPv4 address, so both spellings share one block.
  if (std::memcmp(v6.data(), MAPPED, sizeof MAPPED) == 0) {
    std::memcpy(&v4, v6.data() + 12, 4);
    return inet_ntop(AF_INET, &v4, out, sizeof out) ? std::string(out) : address;
  }
  // Bytes 8 to 15 are the lower 64 bits; once zeroed, all addresses of a /64 print alike.
  std::fill(v6.begin() + 8, v6.end(), 0);
  if (!inet_ntop(AF_INET6, v6.data(), out, sizeof out)) return address;
  return std::string(out) + "/64";
}

}  // namespace mirelux::server
