#pragma once
#include <exception>
#include <functional>
#include <string>

namespace mirelux {

// Where failures that escape a callback (a touch handler, a timer, an action's call,
// a frame hook, onEnter/onExit) are reported. The frame loop catches them, hands the
// message and a short description of the callback to the handler, and goes on.
using ErrorHandler = std::function<void(const std::string& message, const std::string& where)>;

void setErrorHandler(ErrorHandler handler);  // an empty handler restores the default (standard error)
void reportError(const std::string& message, const std::string& where);

// Runs fn; anything it throws goes to the error handler. Gives false when it threw.
template <class F>
bool guarded(const std::string& where, F&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    reportError(e.what(), where);
  } catch (...) {
    reportError("unknown exception", where);
  }
  return false;
}

}  // namespace mirelux
