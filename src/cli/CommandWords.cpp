/*
 * Walks a subcommand's words with a cursor and holds the current option split into name and inline
 * value. next() must return true before the option is read; value() may then move the cursor on,
 * so it is called at most once for each option.
 */
#include "cli/CommandWords.h"

#include <algorithm>

#include <ostream>

namespace mirelux {

bool CommandWords::next() {
  // The first call stays on word 0.
  if (started_) ++at_;
  started_ = true;
  if (at_ >= args_.size()) return false;
  const std::string& w = args_[at_];
  inline_.reset();
  option_ = w;
  if (auto eq = w.find('='); w.rfind("--", 0) == 0 && eq != std::string::npos) {
    inline_ = w.substr(eq + 1);
    option_ = w.substr(0, eq);
  }
  return true;
}

std::optional<std::string> CommandWords::value() {
  if (inline_) return inline_;
  // Taking the word moves `at_`, so next() does not read it as an option. A single dash does not
  // bar it: "-5" is a value.
  if (at_ + 1 < args_.size() && args_[at_ + 1].rfind("--", 0) != 0) return args_[++at_];
  return std::nullopt;
}

bool asksForHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

std::optional<std::filesystem::path> dataDirArgument(const std::vector<std::string>& args,
                                                     const std::filesystem::path& defaultDir,
                                                     const std::string& command, const char* usage, std::ostream& err,
                                                     int& exitCode) {
  std::filesystem::path dir = defaultDir;
  // args[0] is the verb.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      dir = args[++i];
    } else {
      err << command << ": unexpected argument \"" << args[i] << "\"\n" << usage;
      exitCode = 2;
      return std::nullopt;
    }
  }
  if (!std::filesystem::is_directory(dir)) {
    err << command << ": " << dir.string() << ": no such data directory\n";
    exitCode = 1;
    return std::nullopt;
  }
  return dir;
}

}  // namespace mirelux
