#pragma once
#include <string>

namespace mirelux::server {

// The block of addresses one client is taken to hold, for bounds kept per client: an
// IPv6 address stands for its /64 (one home or phone is handed a whole /64 and may use
// any address in it), an IPv4 address (also written IPv4-mapped) for itself. Anything
// that does not read as an address is its own block, as written.
// "2001:db8:1:2::7" -> "2001:db8:1:2::/64", "::ffff:10.0.0.1" -> "10.0.0.1".
std::string addressBlock(const std::string& address);

}  // namespace mirelux::server
