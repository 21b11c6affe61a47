/*
 * Copies the fields and, if a timeline is held, sets it as "fate".
 */
#include "app/Data/EventRecord.h"

#include "app/Data/FateJson.h"

namespace mirelux {

nlohmann::json EventRecord::toJson() const {
  nlohmann::json out = fields;
  if (fate) out["fate"] = fateToJson(*fate);
  return out;
}

}  // namespace mirelux
