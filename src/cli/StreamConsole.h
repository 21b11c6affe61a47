#pragma once
#include <ostream>

#include "base/Console.h"

namespace mirelux {

// A console writing the game's lines to one stream and diagnostics to another.
class StreamConsole : public Console {
 public:
  StreamConsole(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
  void line(std::string_view text) override;
  void diag(std::string_view text) override;

 private:
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace mirelux
