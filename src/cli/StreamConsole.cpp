/*
 * Each call writes its text and one newline, without flushing.
 */
#include "cli/StreamConsole.h"

namespace mirelux {

void StreamConsole::line(std::string_view text) { out_ << text << '\n'; }

void StreamConsole::diag(std::string_view text) { err_ << text << '\n'; }

}  // namespace mirelux
