#pragma once
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace mirelux {

// One line of a driver script (docs/scripting.md).
struct ScriptCommand {
  enum class Kind {
    Wait,
    TapName,
    TapPoint,
    Swipe,
    Back,
    Background,
    Foreground,
    Signin,
    Login,
    HostState,
    Screenshot,
    Quit
  };
  Kind kind;
  int line = 0;
  double seconds = 0;    // wait
  std::string text;      // tap NAME, host-state FILE, screenshot FILE
  Vec2 from, to;         // tap X Y (from), swipe X1 Y1 X2 Y2
  long long amount = 0;  // signin
  bool on = false;       // login
};

// A script that could not be read: the line and what is wrong with it.
struct ScriptError {
  int line;
  std::string message;
};

// Reads a whole script; one command per line, blank lines and "#" comments skipped.
// Throws ScriptError for the first bad line.
std::vector<ScriptCommand> parseScript(const std::string& text);

}  // namespace mirelux
