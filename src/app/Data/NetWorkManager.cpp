/*
 * Stores a reference to the registry, which must outlive the client.
 */
#include "app/Data/NetWorkManager.h"

namespace mirelux {

NetWorkManager::NetWorkManager(Registry& registry) : reg_(registry) {}

}  // namespace mirelux
