#pragma once
#include <string>
#include <vector>

#include "core/GameState.h"

namespace mirelux {

// Writes the stored JSON form of GM (the same document as gameStateToJson) straight into
// text, which a save needs to be quick: Sync only grows and may hold many thousands of
// records. The text of the records already written is kept and reused as long as Sync
// still begins with the same records.
class GameStateText {
 public:
  std::string write(const GameState& gm);

  static void appendRecord(std::string& out, const SettlementRecord& r);

 private:
  std::vector<SettlementRecord> cachedRecords_;
  std::string cachedText_;  // the records above, each followed by a comma
};

}  // namespace mirelux
