#pragma once
#include <exception>
#include <functional>
#include <string>

namespace mirelux {

// What hears a failure that escaped a callback: the message and a short description of
// the callback ("a timer", "onEnter of \"shop\"").
using ErrorHandler = std::function<void(const std::string& message, const std::string& where)>;

// Where failures that escape a callback (a touch handler, a timer, an action's call, a
// frame hook, onEnter/onExit, a dialog's close handler) are reported. Each director has
// one (`Director::errors`) and its owner installs the handler; the director's timers,
// touches and hooks and the nodes on its stage report there, and the frame goes on.
// Without a handler, or when the handler itself throws, a line goes to standard error.
class ErrorReporter {
 public:
  // An empty handler restores the default (standard error).
  void setHandler(ErrorHandler handler) { handler_ = std::move(handler); }
  void report(const std::string& message, const std::string& where) const;

  // Runs fn; anything it throws is reported. Gives false when it threw.
  template <class F>
  bool guarded(const std::string& where, F&& fn) const {
    try {
      fn();
      return true;
    } catch (const std::exception& e) {
      report(e.what(), where);
    } catch (...) {
      report("unknown exception", where);
    }
    return false;
  }

  // The reporter of what runs on no director's stage: standard error, with no handler
  // (it is constant, so nothing can install one).
  static const ErrorReporter& standardError();

 private:
  ErrorHandler handler_;
};

}  // namespace mirelux
