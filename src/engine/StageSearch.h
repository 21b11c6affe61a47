#pragma once
#include <string>

namespace mirelux {

class Director;
class Node;

// The first visible node of that name on the showing screen (then the overlay), in
// depth-first order; nullptr when none. What a tap by name aims at, in the scripted
// driver and in the page's tests.
Node* findVisibleOnStage(Director& director, const std::string& name);

}  // namespace mirelux
