#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "core/Fate.h"

namespace mirelux {

// One logged game event: name, type, synctime and the values of its kind. A put-food or
// change-food record holds a copy of the timeline taken when it was made, so what it
// says never changes after it is queued.
struct EventRecord {
  nlohmann::json fields = nlohmann::json::object();
  std::shared_ptr<const Fate> fate;  // set for "place_food" and "change_food"

  nlohmann::json toJson() const;
};

}  // namespace mirelux
