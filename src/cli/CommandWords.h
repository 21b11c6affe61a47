#pragma once
#include <charconv>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace mirelux {

// The words of a subcommand's command line, read one option at a time. An option takes
// its value as "--name=value" or as the next word (unless that word is an option itself).
class CommandWords {
 public:
  explicit CommandWords(const std::vector<std::string>& args) : args_(args) {}

  // Moves to the next option; false when every word has been read.
  bool next();
  // The option's name: the word up to any "=".
  const std::string& option() const { return option_; }
  // The word as it was given.
  const std::string& word() const { return args_[at_]; }
  bool hasInlineValue() const { return inline_.has_value(); }
  // The option's value, taking the next word when it is not inline; none when there is none.
  std::optional<std::string> value();

 private:
  const std::vector<std::string>& args_;
  std::size_t at_ = 0;
  bool started_ = false;
  std::string option_;
  std::optional<std::string> inline_;
};

// True when any word is "--help" or "-h": the subcommand then prints its usage on standard
// output and succeeds, whatever else was given.
bool asksForHelp(const std::vector<std::string>& args);

// The words after a subcommand's verb ("show", "status"): only "--data-dir DIR", which must
// name a directory. Gives the directory, or none after saying what is wrong on `err`
// (prefixed with `command`, followed by `usage`) and setting `exitCode` (2 for a wrong
// word, 1 for a missing directory).
std::optional<std::filesystem::path> dataDirArgument(const std::vector<std::string>& args,
                                                     const std::filesystem::path& defaultDir,
                                                     const std::string& command, const char* usage, std::ostream& err,
                                                     int& exitCode);

// The whole text as a whole number of type T; none for anything else (signs, spaces,
// trailing characters, a value out of T's range).
template <typename T>
std::optional<T> wholeNumber(const std::string& text) {
  T v{};
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
  return v;
}

}  // namespace mirelux
