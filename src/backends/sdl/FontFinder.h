#pragma once
#include <string>
#include <vector>

namespace mirelux {

// Finds the game's typeface through fontconfig, by family name: the rounded family the
// art is drawn with, then fallbacks for the characters it lacks (CJK texts such as the
// quit toast). fontconfig always offers some font; only one whose family is the one
// asked for counts as found.
class FontFinder {
 public:
  static constexpr const char* FAMILY = "Comfortaa";
  static constexpr const char* STYLE = "bold";

  struct Face {
    std::string family;  // as asked for
    std::string file;
    int index = 0;  // the face inside a collection file
  };

  // The families tried after FAMILY, in order.
  static const std::vector<std::string>& fallbackFamilies();

  // The installed faces of `families`, in the order given (missing ones left out).
  // Throws PlatformError naming every family looked for when none of them is installed.
  static std::vector<Face> find(const std::vector<std::string>& families, const std::string& style = STYLE);
  // FAMILY, then the fallbacks.
  static std::vector<Face> gameFaces();

  // The face of one family, or an empty file when it is not installed.
  static Face match(const std::string& family, const std::string& style);
};

}  // namespace mirelux
