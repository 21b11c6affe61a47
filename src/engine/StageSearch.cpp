/*
 * Looks up a node by name in the running scene, if there is one, and then in the overlay.
 */
#include "engine/StageSearch.h"

#include "engine/Director.h"

namespace mirelux {

namespace {
Node* firstVisible(Node& n, const std::string& name) {
  // A hidden node ends the search of its whole branch, so its visible children are not found
  // either.
  if (!n.isVisible()) return nullptr;
  if (n.name() == name) return &n;
  for (auto& c : n.sortedChildren())
    if (Node* f = firstVisible(*c, name)) return f;
  return nullptr;
}
}  // namespace

Node* findVisibleOnStage(Director& director, const std::string& name) {
  if (Scene* s = director.runningScene())
    if (Node* n = firstVisible(*s, name)) return n;
  return firstVisible(director.overlay(), name);
}

}  // namespace mirelux
