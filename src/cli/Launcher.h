#pragma once

namespace mirelux {

// Parses the command line and runs the game, a scripted session or a subcommand.
// Gives the process exit code.
int launch(int argc, char** argv);

}  // namespace mirelux
