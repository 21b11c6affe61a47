/*
 * Finds resource files under one root and works out where that root may be. Candidates are listed
 * without touching the disk, then the first one holding a marker file is picked; once it is set as
 * the root, lookups by name go through the search directories and reading builds on the lookup.
 */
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
  // A bare name is tried directly under the root only while no directories have been added;
  // afterwards the root itself is searched only if it is one of them.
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
  // A file that is found but cannot be opened gives nothing, while an empty file gives an empty
  // string.
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {
bool isSet(const char* v) { return v && *v; }
}  // namespace

std::vector<std::filesystem::path> SearchPaths::rootCandidates(const std::filesystem::path& programDir,
                                                               const std::vector<std::string>& besideProgram,
                                                               const Environment& env) {
  std::vector<std::filesystem::path> out;
  auto push = [&out](std::filesystem::path p) {
    // Candidates are compared in one spelling, so the same place is not listed twice.
    // "/opt/game/bin/.." normalises to "/opt/game/", whose trailing slash leaves no file name, and
    // becomes "/opt/game".
    p = p.lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    for (const auto& seen : out)
      if (seen == p) return;
    out.push_back(std::move(p));
  };
  if (!programDir.empty())
    for (const auto& rel : besideProgram) push(programDir / rel);

  if (isSet(env.dataHome) && std::filesystem::path(env.dataHome).is_absolute())
    push(std::filesystem::path(env.dataHome) / "mirelux");
  else if (isSet(env.home))
    push(std::filesystem::path(env.home) / ".local" / "share" / "mirelux");

  const std::string dirs = isSet(env.dataDirs) ? env.dataDirs : "/usr/local/share/:/usr/share/";
  std::size_t start = 0;
  // Empty entries are harmless: "/a::/b" splits into "/a", "" and "/b", and the empty one is
  // dropped because it is not absolute.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::filesystem::path dir = dirs.substr(start, end - start);
    if (dir.is_absolute()) push(dir / "mirelux");
    start = end + 1;
  }
  return out;
}

std::optional<std::filesystem::path> SearchPaths::firstRootHolding(const std::vector<std::filesystem::path>& candidates,
                                                                   const std::string& marker) {
  // The error code keeps is_regular_file from throwing, so a directory that cannot be read is
  // passed over and the search goes on.
  std::error_code ec;
  for (const auto& root : candidates)
    if (std::filesystem::is_regular_file(root / marker, ec)) return root;
  return std::nullopt;
}

const std::vector<std::string>& SearchPaths::gameDirs() {
  // Entries with and without a final slash work alike, since find joins them as paths.
  static const std::vector<std::string> dirs = {
      "res/",
      "res/Music/",
      "res/LoadingView/",
      "res/Warehouse/",
      "res/Shopping/",
      "res/Shopping/shoplist",
      "res/Shopping/buytip",
      "res/Shopping/BuySuccess",
      "res/OwnIsland/",
      "res/MainIsland/",
      "res/OwnIsland/Pets/",
      "res/MapView/",
  };
  return dirs;
}

}  // namespace mirelux
