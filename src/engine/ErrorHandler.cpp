#include "engine/ErrorHandler.h"

#include <iostream>

namespace mirelux {
namespace {
ErrorHandler& handler() {
  static ErrorHandler h;
  return h;
}
}  // namespace

void setErrorHandler(ErrorHandler h) { handler() = std::move(h); }

void reportError(const std::string& message, const std::string& where) {
  if (handler()) {
    try {
      handler()(message, where);
      return;
    } catch (...) {
      // A failing handler must not take the frame loop down; fall back to standard error.
    }
  }
  std::cerr << "error in " << where << ": " << message << "\n";
}

}  // namespace mirelux
