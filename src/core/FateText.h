#pragma once
#include <string>

#include "core/Fate.h"

namespace mirelux {

// The timeline in its stored and sent form ("1" to "5" and "catbox", free intervals with
// begin, over and state only), written straight into text. Gives the same JSON as
// fateToJson, far faster: a long timeline is the bulk of every save and of the log.
void appendFateText(std::string& out, const Fate& fate);
std::string fateText(const Fate& fate);

}  // namespace mirelux
