#include "backends/sdl/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

#include "engine/PlatformError.h"

namespace mirelux {

namespace {
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
}  // namespace

const std::vector<std::string>& FontFinder::fallbackFamilies() {
  static const std::vector<std::string> families{"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback",
                                                 "DejaVu Sans"};
  return families;
}

FontFinder::Face FontFinder::match(const std::string& family, const std::string& style) {
  Face face{family, "", 0};
  if (!FcInit()) return face;
  std::string spec = family + (style.empty() ? "" : ":" + style);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(spec.c_str()));
  if (!pattern) return face;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) return face;
  bool sameFamily = false;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (lower(reinterpret_cast<const char*>(name)) == lower(family)) sameFamily = true;
  FcChar8* file = nullptr;
  int index = 0;
  if (sameFamily && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
    face.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
  }
  FcPatternDestroy(found);
  return face;
}

std::vector<FontFinder::Face> FontFinder::find(const std::vector<std::string>& families, const std::string& style) {
  std::vector<Face> faces;
  for (auto& family : families) {
    Face f = match(family, style);
    if (!f.file.empty()) faces.push_back(f);
  }
  if (faces.empty()) {
    std::string names;
    for (auto& family : families) names += (names.empty() ? "\"" : ", \"") + family + "\"";
    throw PlatformError("no font for the game's texts: fontconfig knows none of the families " + names +
                        " (the game's own is \"" + FAMILY + "\", Debian package fonts-comfortaa)");
  }
  return faces;
}

std::vector<FontFinder::Face> FontFinder::gameFaces() {
  std::vector<std::string> families{FAMILY};
  for (auto& f : fallbackFamilies()) families.push_back(f);
  return find(families);
}

}  // namespace mirelux
