/*
 * Stores a reference to the registry, which must outlive this object.
 */
#include "app/Data/SyncManager.h"

namespace mirelux {

SyncManager::SyncManager(Registry& registry) : reg_(registry) {}

void SyncManager::syncOnStart() {}

}  // namespace mirelux
