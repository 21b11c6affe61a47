#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace mirelux::test {

// A private copy of the shipped tables (under <tmp>/res/SystemData) that a test may
// break file by file. Removed when the copy goes away.
class TableCopy {
 public:
  TableCopy();
  ~TableCopy();
  const std::filesystem::path& root() const { return root_; }
  void edit(const std::string& file, const std::function<void(nlohmann::json&)>& change);
  void write(const std::string& file, const std::string& text);
  void remove(const std::string& file);

 private:
  std::filesystem::path file(const std::string& name) const { return root_ / "res" / "SystemData" / name; }
  std::filesystem::path root_;
};

}  // namespace mirelux::test
