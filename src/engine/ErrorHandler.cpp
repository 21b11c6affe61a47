#include "engine/ErrorHandler.h"

#include <iostream>

namespace mirelux {

void ErrorReporter::report(const std::string& message, const std::string& where) const {
  if (handler_) {
    try {
      handler_(message, where);
      return;
    } catch (...) {
      // A failing handler must not take the frame loop down; fall back to standard error.
    }
  }
  std::cerr << "error in " << where << ": " << message << "\n";
}

const ErrorReporter& ErrorReporter::standardError() {
  static const ErrorReporter plain;
  return plain;
}

}  // namespace mirelux
