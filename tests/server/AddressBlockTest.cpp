/*
 * Runs addressBlock over a table of spellings, checking that IPv6 text is cut to a lower-case,
 * compressed /64 and that IPv4 text is kept whole.
 */
#include <gtest/gtest.h>

#include "server/AddressBlock.h"

namespace mirelux::server {
namespace {

TEST(AddressBlock, AnIpv6ClientIsItsSlash64AndAnIpv4ClientItsAddress) {
  struct Case {
    const char* address;
    const char* block;
  };
  const Case cases[] = {
      {"192.0.2.7", "192.0.2.7"},
      {"::ffff:192.0.2.7", "192.0.2.7"},  // IPv4 on a dual-stack socket
      {"2001:db8:1:2::7", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
      {"2001:0DB8:0001:0002:0000:0000:0000:0001", "2001:db8:1:2::/64"},  // one block however written
      {"[2001:db8:1:2::7]", "2001:db8:1:2::/64"},
      {"fe80::1%eth0", "fe80::/64"},
      {"::1", "::/64"},
      {"2001:db8:1:3::7", "2001:db8:1:3::/64"},  // the next /64 is another client
      {"", ""},
      {"not an address", "not an address"},
      {"192.0.2.300", "192.0.2.300"},
  };
  for (const auto& c : cases) EXPECT_EQ(addressBlock(c.address), c.block) << c.address;
}

}  // namespace
}  // namespace mirelux::server
