/*
 * Serializes the game state while converting only the Sync records added since the last write.
 */
#include "core/GameStateText.h"

#include <algorithm>

#include "core/GameStateJson.h"

namespace mirelux {

using nlohmann::json;

std::string GameStateText::write(const GameState& gm) {
  // With 3 records cached and 5 in Sync that begin with the same 3, two are converted; a shorter
  // or altered beginning rebuilds them all.
  const bool prefixHolds = cachedRecords_.size() <= gm.Sync.size() &&
                           std::equal(cachedRecords_.begin(), cachedRecords_.end(), gm.Sync.begin());
  if (!prefixHolds) {
    cachedRecords_.clear();
    cachedSync_ = json::array();
  }
  for (std::size_t k = cachedRecords_.size(); k < gm.Sync.size(); ++k) {
    cachedSync_.push_back(settlementRecordToJson(gm.Sync[k]));
    cachedRecords_.push_back(gm.Sync[k]);
  }
  // The cached array is lent to the document and taken back after the dump, which spares copying
  // it.
  json doc = gameStateToJson(gm, std::move(cachedSync_));
  std::string text = doc.dump();
  cachedSync_ = std::move(doc["Sync"]);
  return text;
}

}  // namespace mirelux
