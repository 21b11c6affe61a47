#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace mirelux {

class Console;
class Storage;
struct GameState;

// Whether presents have come that the player has not seen in the warehouse's presents
// list yet, for the marks on the ways there. What the list showed is told by the instant
// the settlement had reached when it was built: every stay that ended by then had left
// its presents in it, and every stay credited later ends after it. That instant is kept
// in "presentsseen.txt" (whole seconds) in the writable directory, apart from the game
// state, so the mark survives a restart and counts the stays the start-up replay credits.
class PresentsSeen {
 public:
  static constexpr const char* FILE = "presentsseen.txt";

  // Over the writable directory; without one the mark lasts for this run only. A file
  // that holds no time is named on the console and counts as never looked.
  PresentsSeen(Storage* storage, Console& console);

  // A stay recorded by the settlement that left presents and ended after the last look
  // (any such stay when the list was never shown).
  bool anyNew(const GameState& state) const;
  // The presents list shows what `state` holds now.
  void look(const GameState& state);

 private:
  Storage* storage_;
  Console& console_;
  std::optional<std::int64_t> seenUntil_;
};

}  // namespace mirelux
