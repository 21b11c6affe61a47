/*
 * Turns the words after the program name into one set of options, then hands control to a single
 * place: the usage text, a subcommand or a game session. A usage error ends here with exit code 2;
 * otherwise the exit code of whatever ran is passed on.
 */
#include "cli/Launcher.h"

#include <iostream>

#include "cli/AppSettings.h"
#include "cli/BalanceCommand.h"
#include "cli/GameSession.h"
#include "cli/Options.h"
#include "cli/SaveCommand.h"
#include "cli/SyncCommand.h"
#include "cli/YieldCommand.h"
#include "core/ConfigTables.h"

namespace mirelux {

int launch(int argc, char** argv) {
  // Skips the program name, so argc must be at least 1.
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  try {
    options = parseOptions(args, settingsFromEnvironment());
  } catch (const UsageError& e) {
    std::cerr << "mirelux: " << e.message << "\n\n" << usageText();
    return 2;
  }
  switch (options.command) {
    case Options::Command::Help:
      std::cout << usageText();
      return 0;
    case Options::Command::Yield:
      return yieldCommand(options.subcommandArgs);
    case Options::Command::Balance:
      return balanceCommand(options.subcommandArgs);
    case Options::Command::Save:
      return saveCommand(options.subcommandArgs);
    case Options::Command::Sync:
      return syncCommand(options.subcommandArgs);
    case Options::Command::Play:
      break;
  }
  GameSession session(options);
  return session.run();
}

}  // namespace mirelux
