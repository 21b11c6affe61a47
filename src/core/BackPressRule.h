#pragma once
#include <cstdint>
#include <optional>

namespace mirelux {

// The main island's press-twice-to-quit rule for the Android back key. A press within
// the same or the next whole second after the press that showed the toast quits;
// otherwise the press shows the toast and starts the wait again.
class BackPressRule {
 public:
  enum class Action { ShowToast, Quit };
  Action press(std::int64_t nowSeconds) {
    if (lastToast_ && nowSeconds - *lastToast_ < 2) return Action::Quit;
    lastToast_ = nowSeconds;
    return Action::ShowToast;
  }

 private:
  std::optional<std::int64_t> lastToast_;
};

}  // namespace mirelux
