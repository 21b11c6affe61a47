#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GameState.h"

namespace mirelux {

// The stored form of GM: {"GoldCount", "FoodData", "GiftsData", "PetsData", "Sync",
// "Fate"}, the place lists of Fate under "1" to "5" and the box list under "catbox".
nlohmann::json gameStateToJson(const GameState& gm);
// The same with Sync already in its stored form (a list of settlementRecordToJson).
nlohmann::json gameStateToJson(const GameState& gm, nlohmann::json sync);

// Reads the stored form back: GoldCount 0 and empty lists where fields are missing, an
// empty place or box list where Fate lacks its key, the empty timeline without Fate.
// Throws JsonShapeError naming the field at fault when a field has the wrong type.
GameState gameStateFromJson(const nlohmann::json& stored);

// Why the decoded values of a state file are not a game state the game can open, or
// nothing when they are (the check the state file's reader applies).
std::optional<std::string> gameStateProblem(const nlohmann::json& stored);

// One entry of Sync. Kinds 1 and 2 carry foodId; kind 4 positionId, petId, giftId and
// giftNum; a record of another kind keeps every field.
nlohmann::json settlementRecordToJson(const SettlementRecord& r);
SettlementRecord settlementRecordFromJson(const nlohmann::json& v, const std::string& where);

// The player's state as the host hands it back at login.
struct LoginAnswer {
  enum class Kind {
    NoChange,  // empty text: the host has nothing new
    State,     // a usable state: `state` replaces GM
    Rejected,  // anything else: GM stays; `problem` says why
  };
  Kind kind = Kind::NoChange;
  GameState state;
  std::string problem;
};

// Strict reading of the host's answer: a JSON object with at least one entry, whose
// "gold", "gifts", "foods", "pets", "Sync", "fate" (places under "1".."5" or as a list of
// five, and "catbox") have the model's types. A text where a number belongs, a negative
// count or anything else malformed rejects the whole answer. Entries whose count is 0
// are dropped (a count that reaches 0 removes its entry). Other keys are ignored.
LoginAnswer parseLoginAnswer(const std::string& text);

}  // namespace mirelux
