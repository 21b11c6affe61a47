#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "engine/Script.h"

namespace mirelux {

class Director;
class ManualClock;
class Node;
class ScriptHost;

// Runs a driver script against the director on a virtual clock, as fast as the machine
// allows (docs/scripting.md). `wait` runs frames of at most 1/60 s and moves the wall
// clock with them; taps and swipes go through the normal touch dispatch, each event in
// a frame of its own that takes no time. The run ends at the end of the script (as if
// the system ended the application), at `quit`, or when the game ends the director.
class ScriptRunner {
 public:
  static constexpr double FRAME = 1.0 / 60.0;
  using Screenshot = std::function<void(const std::filesystem::path& file)>;

  // `host` may be null (host commands then fail); `clock` may be null (only frame time
  // moves). The clock's value at construction is the run's start.
  ScriptRunner(Director& director, ScriptHost* host, Screenshot screenshot, ManualClock* clock);

  // Runs a script file. Gives the exit code: 0, or 1 after printing
  // "FILE:LINE: message" to `err` for the first bad or failing line.
  int run(const std::filesystem::path& file, std::ostream& err);
  int runText(const std::string& text, const std::string& fileName, std::ostream& err);

  // The first visible node of that name on the showing screen (then the overlay), in
  // depth-first order; nullptr when none.
  Node* findVisible(const std::string& name) const;
  // Virtual seconds since the start.
  double elapsed() const { return elapsed_; }

 private:
  void execute(const ScriptCommand& c);
  void wait(double seconds);
  void settle();
  void touchAt(Vec2 p);

  Director& director_;
  ScriptHost* host_;
  Screenshot screenshot_;
  ManualClock* clock_;
  std::int64_t clockStart_ = 0;
  double elapsed_ = 0;
  bool quit_ = false;
};

}  // namespace mirelux
