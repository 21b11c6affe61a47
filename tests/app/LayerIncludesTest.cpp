// The layers point one way: each folder of src/ includes only the folders below it, and
// the core and the engine include no window, audio, HTTP or database library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace mirelux {
namespace {

namespace fs = std::filesystem;

// What each folder may include besides itself ("" is src/ itself: the build settings).
const std::map<std::string, std::set<std::string>>& allowed() {
  // Each row is complete in itself, and nothing is inherited through another folder: cli may
  // include app and app/kit but not app/layer, although app may. An empty set, as for base and
  // server, leaves a folder only its own headers.
  static const std::map<std::string, std::set<std::string>> a = {
      {"base", {}},
      {"core", {"", "base"}},
      {"engine", {"base"}},
      {"backends/sdl", {"base", "engine"}},
      {"backends/headless", {"base", "engine", "backends/sdl"}},
      {"backends/web", {"base", "engine"}},
      {"net", {"", "base", "core"}},
      {"host", {"", "base", "core", "engine"}},
      {"app/kit", {"", "base", "core", "engine"}},
      {"app/layer", {"", "base", "core", "engine", "app/kit"}},
      {"app/scenes", {"", "base", "core", "engine", "app/kit", "app/layer"}},
      {"app", {"", "base", "core", "engine", "app/kit", "app/layer", "app/scenes"}},
      {"cli", {"", "base", "core", "engine", "backends/sdl", "backends/headless", "net", "host", "app", "app/kit"}},
      {"web", {"", "base", "core", "engine", "backends/web", "host", "app", "app/kit"}},
      {"server", {}},
      {"", {"cli"}},
  };
  // The one static map is returned by reference, so iterators from separate calls of allowed() can
  // be compared.
  return a;
}

// Libraries that only the backends, net and cli may see.
const std::set<std::string> OUTSIDE_LIBRARIES = {"SDL", "SDL2/", "curl/", "sqlite3"};
// Matched as whole names, not as prefixes, which is why app/kit stands beside app.
const std::set<std::string> KEPT_FROM_OUTSIDE = {"base", "core", "engine", "app/kit", "app/layer", "app/scenes", "app"};

// One include line found in the sources, with what the rules need to judge it.
struct Include {
  fs::path file;
  std::string folder;  // of the including file, relative to src/
  std::string target;  // "core/Trade.h" or <SDL.h>
  // True for the angle bracket form. The layer test skips these and the library test looks at
  // nothing else.
  bool system = false;
};

// Reads the sources as plain text, line by line, so an include under any #if counts whether or not
// this build compiles it.
std::vector<Include> includesOf(const fs::path& src) {
  std::vector<Include> out;
  // Group 1 is the opening mark and group 2 the path. The anchor at the line start passes over an
  // include behind a // mark.
  const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    // For a file directly in src/ this is ".", which is turned into "" below to match the key in
    // the table.
    const std::string folder = fs::relative(e.path().parent_path(), src).generic_string();
    std::ifstream in(e.path());
    std::string text;
    std::smatch m;
    while (std::getline(in, text))
      if (std::regex_search(text, m, line)) out.push_back({e.path(), folder == "." ? "" : folder, m[2], m[1] == "<"});
  }
  return out;
}

// "app/kit/GoldText.h" gives "app/kit", and a name without a slash gives "", which stands for src/
// itself.
std::string folderOf(const std::string& target) {
  const auto slash = target.rfind('/');
  return slash == std::string::npos ? "" : target.substr(0, slash);
}

TEST(LayerIncludes, EachFolderIncludesOnlyTheLayersBelowIt) {
  const fs::path src = fs::path(MIRELUX_SOURCE_DIR) / "src";
  const auto includes = includesOf(src);
  // A scan that found next to nothing would pass all the checks below without testing anything.
  ASSERT_GT(includes.size(), 500u) << "the scan found the sources";
  for (const Include& i : includes) {
    if (i.system) continue;
    auto rule = allowed().find(i.folder);
    // A new folder under src/ fails here until it gets a row in the table.
    ASSERT_NE(rule, allowed().end()) << "the folder src/" << i.folder << " has no place in the layers yet";
    const std::string target = folderOf(i.target);
    if (target == i.folder) continue;
    EXPECT_TRUE(rule->second.count(target)) << i.file.generic_string() << " includes \"" << i.target << "\": src/"
                                            << i.folder << " may not depend on src/" << target;
  }
}

TEST(LayerIncludes, TheCoreTheEngineAndTheScreensSeeNoWindowAudioHttpOrDatabaseLibrary) {
  const auto includes = includesOf(fs::path(MIRELUX_SOURCE_DIR) / "src");
  for (const Include& i : includes) {
    // Library names are compared from the start of the path, so "SDL" covers <SDL.h> as well as
    // any longer name beginning that way.
    if (!i.system || !KEPT_FROM_OUTSIDE.count(i.folder)) continue;
    for (const auto& library : OUTSIDE_LIBRARIES)
      EXPECT_NE(i.target.rfind(library, 0), 0u) << i.file.generic_string() << " includes <" << i.target << ">";
  }
}

}  // namespace
}  // namespace mirelux
