// Entry point of the game: installs the error handler and hands over to the launcher.
#include "cli/Launcher.h"

int main(int argc, char** argv) { return mirelux::launch(argc, argv); }
