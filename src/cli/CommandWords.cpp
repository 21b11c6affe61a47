#include "cli/CommandWords.h"

namespace mirelux {

bool CommandWords::next() {
  if (started_) ++at_;
  started_ = true;
  if (at_ >= args_.size()) return false;
  const std::string& w = args_[at_];
  inline_.reset();
  option_ = w;
  if (auto eq = w.find('='); w.rfind("--", 0) == 0 && eq != std::string::npos) {
    inline_ = w.substr(eq + 1);
    option_ = w.substr(0, eq);
  }
  return true;
}

std::optional<std::string> CommandWords::value() {
  if (inline_) return inline_;
  if (at_ + 1 < args_.size() && args_[at_ + 1].rfind("--", 0) != 0) return args_[++at_];
  return std::nullopt;
}

}  // namespace mirelux
