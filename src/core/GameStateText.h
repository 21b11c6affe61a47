#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameState.h"

namespace mirelux {

// The JSON text of GM's stored form (gameStateToJson), which a save needs to be quick:
// Sync only grows and may hold many thousands of records. The JSON of the records
// already written is kept and reused as long as Sync still begins with the same records.
class GameStateText {
 public:
  std::string write(const GameState& gm);

 private:
  std::vector<SettlementRecord> cachedRecords_;
  nlohmann::json cachedSync_ = nlohmann::json::array();  // the records above
};

}  // namespace mirelux
