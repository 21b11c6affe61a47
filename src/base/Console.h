#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mirelux {

// Where the game's console lines go. `line` is the game's own output (standard
// output); `diag` is for diagnostics (standard error).
class Console {
 public:
  virtual ~Console() = default;
  virtual void line(std::string_view text) = 0;
  virtual void diag(std::string_view text) = 0;
};

class StdConsole : public Console {
 public:
  void line(std::string_view text) override;
  void diag(std::string_view text) override;
};

// Keeps every line, for tests and for checking golden output.
class CapturingConsole : public Console {
 public:
  void line(std::string_view text) override { lines.emplace_back(text); }
  void diag(std::string_view text) override { diags.emplace_back(text); }
  bool contains(std::string_view needle) const;
  std::vector<std::string> lines;
  std::vector<std::string> diags;
};

}  // namespace mirelux
