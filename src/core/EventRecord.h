#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Fate.h"

namespace mirelux {

// One logged game event: name, type, synctime and the values of its kind. A put-food or
// change-food record holds a copy of the timeline taken when it was made, so what it
// says never changes after it is queued.
struct EventRecord {
  nlohmann::json fields = nlohmann::json::object();
  std::shared_ptr<const Fate> fate;  // set for "place_food" and "change_food"
  // The player whose state the game was when the record was made (GameState::Owner):
  // the record is posted only under that player's session. Empty when nobody was known
  // (a fresh install before any login, a log written before records named their player):
  // then it goes out under whoever is logged in when it is posted. Kept on the device
  // beside the record, never sent: toJson() is what the server gets.
  std::string owner;

  nlohmann::json toJson() const;
};

}  // namespace mirelux
