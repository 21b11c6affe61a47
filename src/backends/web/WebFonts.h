#pragma once
#include <map>
#include <string>
#include <utility>

#include "engine/TextMeasurer.h"

namespace mirelux {

// Measures texts in the page's typeface as the web canvas draws them: lines split at
// '\n', one line skip per line. Widths are asked of the browser once per line and size.
class WebFonts : public TextMeasurer {
 public:
  Size measure(const std::string& text, double fontSize) override;
  double width(const std::string& line, double fontSize);
  double lineSkip(double fontSize);

 private:
  static constexpr std::size_t MAX_WIDTHS = 2048;
  std::map<std::pair<double, std::string>, double> widths_;
  std::map<double, double> skips_;
};

}  // namespace mirelux
