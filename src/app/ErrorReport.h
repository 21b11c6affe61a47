#pragma once
#include <string>
#include <vector>

namespace mirelux {

class Console;

// The error handler's output for a failure that escaped a callback: a line of 40
// dashes, the error label with the message, an empty line, the call trace starting at
// the failing function, and the 40 dashes again. The game goes on afterwards.
void reportError(Console& console, const std::string& message, const std::vector<std::string>& trace);

// The current call trace, innermost frame first, without the frames of the reporter.
std::vector<std::string> currentCallTrace(int skip = 1);

}  // namespace mirelux
