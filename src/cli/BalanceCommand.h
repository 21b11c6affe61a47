#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace mirelux {

// `mirelux balance [--players N] [--days D] [--seed S] [--daily-reward G]
// [--profile LIST] [--json] [--svg FILE] [--check] [--res DIR]`: plays simulated players
// of each profile on the tables and prints the report (days to complete the pet book,
// gold over the days, each pet's share per food, profit per unit per food, the goals),
// or with --json one JSON document; --svg also draws it. `args` are the words after
// "balance". Gives the exit code: 0 done, 1 the tables cannot be read or the picture not
// written, 2 a bad command line, 3 (with --check) a goal is broken.
int balanceCommand(const std::vector<std::string>& args);
int balanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mirelux
