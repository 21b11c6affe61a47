#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace mirelux {

// `mirelux yield --food ID [--runs N] [--seed S] [--json] [--res DIR]`: runs a yield
// series for a food with the shipped tables and prints it as the analysis does (or, with
// --json, as one JSON document for plotting). `args` are the words after "yield".
// Gives the exit code: 0 done, 1 the tables cannot be read, 2 a bad command line.
int yieldCommand(const std::vector<std::string>& args);
int yieldCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mirelux
