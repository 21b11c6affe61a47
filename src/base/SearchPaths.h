#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mirelux {

// Where resources named by a bare file name ("btn.wav", "MainIsland.csb") are found:
// directories relative to the resource root, tried in the order they were added; the
// first hit wins. A name with a directory part is taken relative to the root as is.
class SearchPaths {
 public:
  explicit SearchPaths(std::filesystem::path root = {});
  void setRoot(std::filesystem::path root) { root_ = std::move(root); }
  const std::filesystem::path& root() const { return root_; }
  void add(const std::string& dir);
  const std::vector<std::string>& dirs() const { return dirs_; }

  // The full path of the resource, or nothing when no search directory holds it.
  std::optional<std::filesystem::path> find(const std::string& name) const;
  // The whole file, or nothing.
  std::optional<std::string> read(const std::string& name) const;

  // The twelve directories the game adds at start, in order.
  static const std::vector<std::string>& gameDirs();

  // Where an installed or built game's resource root may be, in the order it is looked
  // for: each of `besideProgram` taken relative to the program's directory (for example
  // "../share/mirelux" beside bin/, ".." in a build tree), then "mirelux" in each XDG data
  // directory: $XDG_DATA_HOME (or ~/.local/share), then $XDG_DATA_DIRS (or
  // /usr/local/share and /usr/share). Relative XDG values are ignored, as the XDG rules ask.
  struct Environment {
    const char* dataHome = nullptr;  // $XDG_DATA_HOME
    const char* dataDirs = nullptr;  // $XDG_DATA_DIRS
    const char* home = nullptr;      // $HOME
  };
  static std::vector<std::filesystem::path> rootCandidates(const std::filesystem::path& programDir,
                                                           const std::vector<std::string>& besideProgram,
                                                           const Environment& env);
  // The first candidate that holds `marker` (a file relative to the root), or nothing.
  static std::optional<std::filesystem::path> firstRootHolding(const std::vector<std::filesystem::path>& candidates,
                                                               const std::string& marker);

 private:
  std::filesystem::path root_;
  std::vector<std::string> dirs_;
};

}  // namespace mirelux
