#pragma once
#include <string>

#include "engine/Geometry.h"

namespace mirelux {

// Measures a text as the drawing backend will draw it (lines split at '\n'), in design
// points at the given font size.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual Size measure(const std::string& text, double fontSize) = 0;
};

}  // namespace mirelux
