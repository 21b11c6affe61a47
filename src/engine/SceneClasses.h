#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Scene.h"

namespace mirelux {

// The screen classes by class name ("LoadingView", "MainIsland", …): how to make a new
// screen from a name and an argument list. The application owns one (Application).
class SceneClasses {
 public:
  using Args = std::vector<std::any>;
  using Factory = std::function<ScenePtr(const Args& args)>;

  void add(const std::string& name, Factory f);
  // A class made with `T()` when no arguments are given (and T has such a constructor),
  // and with `T(args)` otherwise when T takes an argument list.
  template <class T>
  void add(const std::string& name) {
    add(name, [name](const Args& args) -> ScenePtr {
      if constexpr (std::is_default_constructible_v<T>) {
        if (args.empty()) return std::make_shared<T>();
      }
      if constexpr (std::is_constructible_v<T, const Args&>) {
        return std::make_shared<T>(args);
      } else {
        throw PlatformError("screen class \"" + name + "\" takes no arguments");
      }
    });
  }
  bool has(const std::string& name) const { return factories_.count(name) != 0; }
  // A new screen of that class; PlatformError naming the class when none is registered.
  ScenePtr create(const std::string& name, const Args& args = {}) const;
  std::vector<std::string> names() const;
  void clear() { factories_.clear(); }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace mirelux
