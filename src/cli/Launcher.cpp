#include "cli/Launcher.h"

#include <iostream>

#include "app/Data/Console.h"
#include "app/Data/FileStorage.h"
#include "app/Data/Registry.h"
#include "app/Data/SeededRandom.h"
#include "app/Data/SystemClock.h"

namespace mirelux {

int launch(int argc, char** argv) {
  // TODO(foundation): options, hosts and the platform come next.
  SystemClock clock;
  SeededRandom random;
  StdConsole console;
  FileStorage storage("/tmp/mirelux");
  Services s;
  s.clock = &clock;
  s.random = &random;
  s.console = &console;
  s.storage = &storage;
  s.resourceRoot = MIRELUX_DEFAULT_RES;
  installRegistry(std::make_unique<Registry>(std::move(s)));
  try {
    reg().fill();
  } catch (const TableError& e) {
    std::cerr << "mirelux: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mirelux
