#include "base/SearchPaths.h"

#include <fstream>
#include <sstream>

namespace mirelux {

SearchPaths::SearchPaths(std::filesystem::path root) : root_(std::move(root)) {}

void SearchPaths::add(const std::string& dir) { dirs_.push_back(dir); }

std::optional<std::filesystem::path> SearchPaths::find(const std::string& name) const {
  if (name.empty()) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path asked(name);
  if (asked.has_parent_path() || dirs_.empty()) {
    auto p = asked.is_absolute() ? asked : root_ / asked;
    if (std::filesystem::is_regular_file(p, ec)) return p;
    if (asked.has_parent_path()) return std::nullopt;
  }
  for (const auto& dir : dirs_) {
    auto p = root_ / dir / name;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<std::string> SearchPaths::read(const std::string& name) const {
  auto p = find(name);
  if (!p) return std::nullopt;
  std::ifstream in(*p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::vector<std::string>& SearchPaths::gameDirs() {
  static const std::vector<std::string> dirs = {
      "res/",           "res/Music/",           "res/LoadingView/",        "res/Warehouse/",
      "res/Shopping/",  "res/Shopping/shoplist", "res/Shopping/buytip",     "res/Shopping/BuySuccess",
      "res/OwnIsland/", "res/MainIsland/",       "res/OwnIsland/Pets/",     "res/MapView/",
  };
  return dirs;
}

}  // namespace mirelux
