#pragma once
#include <memory>

#include "cli/Options.h"

namespace mirelux {

class Registry;

// One run of the game: builds the outside services (clock, random source, storage,
// console, host, HTTP), fills the registry, and starts the first screen in a window or
// headless. The registry is filled before anything else, so broken tables stop the start
// with a message and exit code 1 before a window opens. A data directory another game
// is using stops the start with exit code 3; a save signed with another state secret
// with exit code 2, before anything is written.
class GameSession {
 public:
  explicit GameSession(Options options);
  ~GameSession();
  int run();

 private:
  struct Parts;
  // Notices from the timeline, for a player who opted in (a window on the desktop only).
  void startNotices(Parts& p);
  Options options_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace mirelux
