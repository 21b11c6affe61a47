#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/EventRecord.h"

namespace mirelux {

class Storage;

// The records the game server refused for good, kept beside the event log in
// "syncdata.dead", one JSON line each ({"at", "why", "record"}, and "owner" when the
// record names its player), and never deleted: the upload goes on past them and nothing
// the player did is dropped.
class DeadLetters {
 public:
  static constexpr const char* FILE = "syncdata.dead";

  // Appends the record (flushed before it returns); the reason when it could not.
  static std::optional<std::string> keep(Storage& storage, const EventRecord& record, const std::string& why,
                                         std::int64_t at);
  // How many records the file holds.
  static std::size_t count(const Storage& storage);
};

}  // namespace mirelux
