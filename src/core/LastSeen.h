#pragma once
#include <cstdint>
#include <optional>

#include "base/Console.h"
#include "core/Storage.h"

namespace mirelux {

// When the player last had the game in front of them, kept in "lastseen.txt" (whole
// seconds), so that the next start or return can tell how long they were away.
class LastSeen {
 public:
  static constexpr const char* FILE = "lastseen.txt";

  LastSeen(Storage& storage, Console& console) : storage_(storage), console_(console) {}

  // Absent on the first start; a file that holds no time is named and counts as absent.
  std::optional<std::int64_t> read() const;
  void write(std::int64_t moment);

 private:
  Storage& storage_;
  Console& console_;
};

}  // namespace mirelux
