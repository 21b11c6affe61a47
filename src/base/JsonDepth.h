#pragma once
#include <string_view>

namespace mirelux {

// The nesting depth of arrays and objects in the JSON text `text` (brackets inside
// strings do not count), counted only until it passes `stopAbove`. A reader checks it
// before it parses text from outside: a document nested deeper than the game's own
// would only cost stack further on.
int jsonDepth(std::string_view text, int stopAbove);

}  // namespace mirelux
