/*
 * Asks the browser for text widths and line skips and keeps the answers, so laying out the same
 * text again costs only map lookups.
 */
#include "backends/web/WebFonts.h"

#include <algorithm>
#include <sstream>

#include "backends/web/WebPage.h"

namespace mirelux {

double WebFonts::width(const std::string& line, double fontSize) {
  auto key = std::make_pair(fontSize, line);
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  // The whole cache is dropped when full, which bounds its memory; widths still needed are simply
  // asked for again.
  if (widths_.size() >= MAX_WIDTHS) widths_.clear();
  return widths_[key] = mx_text_width(line.c_str(), fontSize);
}

double WebFonts::lineSkip(double fontSize) {
  if (auto it = skips_.find(fontSize); it != skips_.end()) return it->second;
  return skips_[fontSize] = mx_line_skip(fontSize);
}

Size WebFonts::measure(const std::string& text, double fontSize) {
  std::istringstream in(text);
  int lines = 0;
  double widest = 0;
  for (std::string line; std::getline(in, line);) {
    ++lines;
    if (!line.empty()) widest = std::max(widest, width(line, fontSize));
  }
  // getline gives no line after a final '\n', so it is added here: "a\n" counts as two lines, and
  // empty text as one.
  if (!text.empty() && text.back() == '\n') ++lines;
  lines = std::max(lines, 1);
  return {widest, double(lines) * lineSkip(fontSize)};
}

}  // namespace mirelux
