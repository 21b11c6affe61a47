#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "core/Fate.h"

namespace mirelux {

// One logged game event: name, type, synctime and the values of its kind. A put-food or
// change-food record shares the live timeline and turns it into JSON only when it is
// posted or written out, so it carries the timeline as it stands at that moment.
struct EventRecord {
  nlohmann::json fields = nlohmann::json::object();
  std::shared_ptr<const Fate> fate;  // set for "place_food" and "change_food"

  nlohmann::json toJson() const;
};

}  // namespace mirelux
