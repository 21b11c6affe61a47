/*
 * Writes console lines through C stdio by length, since a string_view need not end in a zero.
 * Standard output is flushed after each line, so a reader on a pipe sees it at once.
 */
#include "base/Console.h"

#include <cstdio>

namespace mirelux {

void StdConsole::line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void StdConsole::diag(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

bool CapturingConsole::contains(std::string_view needle) const {
  for (const auto& l : lines)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace mirelux
