#pragma once
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/PlatformError.h"

namespace mirelux {

// The optional parameter record a screen may be created with. `callBack` is the return
// action: a screen given one runs it, instead of going to the main island, when it is
// left that way (the map's back key, the shop's close button). The own island hands one
// over that leads back to a new own island.
struct ScreenParams {
  std::function<void()> callBack;

  // The argument list for SceneClasses::create / ScreenContext::switchTo.
  std::vector<std::any> toArgs() const { return {std::any(*this)}; }

  // Reads the record from a screen's argument list: its first element, either a
  // ScreenParams or a bare std::function<void()> (the return action alone). Anything
  // else is a PlatformError naming the screen; no argument gives an empty record.
  static ScreenParams fromArgs(const std::vector<std::any>& args, const std::string& screen) {
    if (args.empty()) return {};
    if (args.size() > 1)
      throw PlatformError("screen \"" + screen + "\" takes one parameter record, not " + std::to_string(args.size()) +
                          " arguments");
    if (const auto* p = std::any_cast<ScreenParams>(&args.front())) return *p;
    if (const auto* f = std::any_cast<std::function<void()>>(&args.front())) return {*f};
    throw PlatformError("screen \"" + screen + "\": its argument is not a parameter record with a callBack");
  }
};

}  // namespace mirelux
