/*
 * Keeps one factory per class name, a later add replacing the earlier one. An unknown name or a
 * factory that returns null becomes a PlatformError, so create never returns null.
 */
#include "engine/SceneClasses.h"

namespace mirelux {

void SceneClasses::add(const std::string& name, Factory f) {
  if (name.empty() || !f) throw PlatformError("a screen class needs a name and a factory");
  factories_[name] = std::move(f);
}

ScenePtr SceneClasses::create(const std::string& name, const Args& args) const {
  auto it = factories_.find(name);
  if (it == factories_.end()) throw PlatformError("no screen class named \"" + name + "\" is registered");
  ScenePtr s = it->second(args);
  if (!s) throw PlatformError("screen class \"" + name + "\" made no screen");
  return s;
}

std::vector<std::string> SceneClasses::names() const {
  std::vector<std::string> out;
  // The map is ordered, so the names come out sorted.
  for (auto& [n, f] : factories_) out.push_back(n);
  return out;
}

}  // namespace mirelux
