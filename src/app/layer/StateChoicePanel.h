#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/OnlineState.h"
#include "engine/Node.h"

namespace mirelux {

class ScreenContext;

// "Which island do you keep?": this device's state and the one saved online went apart.
// Each is one line to tap ("this device: 1,240 gold, 14 pets, 2 hours ago" / "saved
// online: ..."), the one with more changes marked "newer". A tap keeps that one; the
// other is kept aside in the data directory (see OnlineState::choose), and a line says
// where. It covers the stage on the director's overlay; nothing else can be tapped
// until one is chosen.
class StateChoicePanel {
 public:
  static constexpr const char* NAME = "state_choice";
  static constexpr const char* BOARD = "state_choice_bg.png";
  static constexpr const char* HERE_NAME = "state_choice_here";
  static constexpr const char* ONLINE_NAME = "state_choice_online";

  // Opens the panel for the two copies of `online` (nothing when it has no choice to
  // make); `chosen` runs once it is gone.
  static std::shared_ptr<Node> show(const ScreenContext& context, OnlineState& online,
                                    std::function<void()> chosen = {});

  // The two lines: "this device: ..." and "saved online: ...".
  static std::string hereLine(const OnlineState::Copy& copy, std::int64_t now);
  static std::string onlineLine(const OnlineState::Copy& copy, std::int64_t now);
};

}  // namespace mirelux
