// Fuzzes the parser of the player's state that the host hands back at login. Whatever
// the text, it must not crash, and an accepted state must hold only what the model
// allows and survive the stored form unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/GameStateJson.h"

using namespace mirelux;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LoginAnswer answer = parseLoginAnswer(text);
  if (answer.kind == LoginAnswer::Kind::Rejected && answer.problem.empty()) __builtin_trap();
  if (answer.kind != LoginAnswer::Kind::State) return 0;
  const GameState& gm = answer.state;
  if (gm.GoldCount < 0 || !gm.fate) __builtin_trap();
  for (const auto& f : gm.FoodData)
    if (f.foodNum < 1) __builtin_trap();
  for (const auto& g : gm.GiftsData)
    if (g.giftNum < 1) __builtin_trap();
  const auto stored = gameStateToJson(gm);
  if (gameStateToJson(gameStateFromJson(stored)) != stored) __builtin_trap();
  return 0;
}
