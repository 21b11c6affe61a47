#pragma once

namespace mirelux {

class Registry;

// The settlement: plays the timeline back against the clock.
class SyncManager {
 public:
  explicit SyncManager(Registry& registry);
  void syncOnStart();

 private:
  Registry& reg_;
};

}  // namespace mirelux
