#pragma once
#include <nlohmann/json.hpp>

#include "core/Fate.h"

namespace mirelux {

// The stored and sent form of the timeline: an object with the keys "1" to "5" (place
// lists) and "catbox", each an array of interval objects. Free intervals carry only
// begin, over and state.
nlohmann::json fateToJson(const Fate& fate);
nlohmann::json foodIntervalToJson(const FoodInterval& i);
nlohmann::json placeIntervalToJson(const PlaceInterval& i);

// Reads one list of intervals; throws JsonShapeError naming the field at fault.
std::vector<FoodInterval> foodIntervalsFromJson(const nlohmann::json& list, const std::string& where);
std::vector<PlaceInterval> placeIntervalsFromJson(const nlohmann::json& list, const std::string& where);

}  // namespace mirelux
