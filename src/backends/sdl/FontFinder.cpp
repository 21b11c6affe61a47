/*
 * Turns family names into font files by asking fontconfig for its best match and rejecting a
 * substitute from another family. A search loads one configuration, runs matchIn for each family
 * and keeps the faces that have a file. A miss is an empty file name inside matchIn and becomes an
 * exception only in find, when no family at all matched.
 */
#include "backends/sdl/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

#include "engine/PlatformError.h"

namespace mirelux {

namespace {
std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes;
  // hence the unsigned char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
}  // namespace

const std::vector<std::string>& FontFinder::fallbackFamilies() {
  static const std::vector<std::string> families{"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback",
                                                 "DejaVu Sans"};
  return families;
}

namespace {
// fontconfig's view of the installed fonts, loaded for one search and let go after it
// (the library's own default configuration would live until the process ends).
class FontConfig {
 public:
  FontConfig() : config_(FcInitLoadConfigAndFonts()) {}
  ~FontConfig() {
    if (config_) FcConfigDestroy(config_);
  }
  FontConfig(const FontConfig&) = delete;
  FontConfig& operator=(const FontConfig&) = delete;
  FcConfig* get() const { return config_; }

 private:
  FcConfig* config_;
};

FontFinder::Face matchIn(FcConfig* config, const std::string& family, const std::string& style) {
  FontFinder::Face face{family, "", 0};
  // A configuration that failed to load gives the same empty file as a family that is not
  // installed.
  if (!config) return face;
  // Family "Comfortaa" with style "bold" becomes "Comfortaa:bold"; an empty style leaves the
  // family alone.
  std::string query = family + (style.empty() ? "" : ":" + style);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str()));
  if (!pattern) return face;
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) return face;
  bool sameFamily = false;
  FcChar8* name = nullptr;
  // A font can carry several family names, for instance in different languages, so each is
  // compared, ignoring ASCII case.
  for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (lower(reinterpret_cast<const char*>(name)) == lower(family)) sameFamily = true;
  FcChar8* file = nullptr;
  int index = 0;
  if (sameFamily && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
    // The text belongs to the found pattern, so it is copied into the face before the pattern is
    // destroyed.
    face.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
  }
  FcPatternDestroy(found);
  return face;
}
}  // namespace

FontFinder::Face FontFinder::match(const std::string& family, const std::string& style) {
  FontConfig config;
  return matchIn(config.get(), family, style);
}

std::vector<FontFinder::Face> FontFinder::find(const std::vector<std::string>& families, const std::string& style) {
  std::vector<Face> faces;
  FontConfig config;
  for (auto& family : families) {
    Face f = matchIn(config.get(), family, style);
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
  // The order matters: find keeps it, so FAMILY, when installed, comes ahead of the fallbacks.
  std::vector<std::string> families{FAMILY};
  for (auto& f : fallbackFamilies()) families.push_back(f);
  return find(families);
}

}  // namespace mirelux
