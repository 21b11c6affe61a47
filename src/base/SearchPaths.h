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

 private:
  std::filesystem::path root_;
  std::vector<std::string> dirs_;
};

}  // namespace mirelux
