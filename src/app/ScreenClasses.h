#pragma once

namespace mirelux {

// Registers every screen class of the game with the engine's SceneClasses, so that a
// screen can be entered by its class name.
void registerScreenClasses();

}  // namespace mirelux
