/*
 * Copies the fields and adds the timeline only when one is set.
 */
#include "core/EventRecord.h"

#include "core/FateJson.h"

namespace mirelux {

nlohmann::json EventRecord::toJson() const {
  nlohmann::json out = fields;
  if (fate) out["fate"] = fateToJson(*fate);
  return out;
}

}  // namespace mirelux
