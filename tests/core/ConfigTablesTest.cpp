#include <gtest/gtest.h>

#include "app/Data/ConfigTables.h"

namespace mirelux {
namespace {

TEST(ShippedTables, Load) {
  auto t = ConfigTables::load(MIRELUX_SOURCE_DIR);
  EXPECT_EQ(t.PetsTable.size(), 22u);
}

}  // namespace
}  // namespace mirelux
