#pragma once
#include <map>
#include <string>

#include "engine/TextMeasurer.h"

typedef struct _TTF_Font TTF_Font;

namespace mirelux {

// The text font (with CJK glyphs) at each size asked for; measures texts the way the
// canvas draws them: lines split at '\n', one line skip per line.
class SdlFonts : public TextMeasurer {
 public:
  static constexpr const char* DEFAULT_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  explicit SdlFonts(std::string path = DEFAULT_FONT);
  ~SdlFonts() override;
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  // The font at a size in whole points (at least 1). Throws PlatformError when the font
  // file cannot be opened.
  TTF_Font* font(double size);
  Size measure(const std::string& text, double fontSize) override;
  // Whether the font draws this character (rather than a placeholder box).
  bool hasGlyph(char32_t c);

 private:
  std::string path_;
  std::map<int, TTF_Font*> fonts_;
};

}  // namespace mirelux
