#pragma once
#include "core/NoticePlan.h"

namespace mirelux {

// Where a notice reaches the player outside the game's window: the desktop's
// notification service, the browser's, or a list in a test.
class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual void show(const Notice& notice) = 0;
};

}  // namespace mirelux
